#include "cli/jsoncomposing.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

std::string document(VXGUI::ServerReply reply, const QVariant& payload) {
  return VXGUI::composeJsonFromResultPair({reply, payload}).toStdString();
}

TEST(CliDocument, PayloadKindsFollowQtVariantConversion) {
  QMap<QString, QVariant> map;
  map.insert("b", QStringList{"x"});
  map.insert("a", "text");
  QList<QVariant> nested{QVariant(2u), QStringList{"p", "q"}, QVariant(QList<QVariant>{1, "s"}), map};
  struct row {
    VXGUI::ServerReply reply;
    QVariant payload;
    const char* expected;
  };
  const row rows[] = {
      {VXGUI::Failure, QString("It failed"), R"({"result":0,"resultBody":"It failed"})"},
      {VXGUI::Success, QStringList{"a", "b"}, R"({"result":1,"resultBody":["a","b"]})"},
      {VXGUI::Success, QStringList{}, R"({"result":1,"resultBody":[]})"},
      {VXGUI::Completed, QString("done"), R"({"result":2,"resultBody":"done"})"},
      {VXGUI::Success, QVariant(), R"({"result":1,"resultBody":null})"},
      {VXGUI::Success, QVariant(17), R"({"result":1,"resultBody":17})"},
      {VXGUI::Success, QVariant(true), R"({"result":1,"resultBody":true})"},
      {VXGUI::Success, QByteArray("bytes"), R"({"result":1,"resultBody":"bytes"})"},
      {VXGUI::Success, QByteArray(), R"({"result":1,"resultBody":null})"},
      {VXGUI::Success, QVariant(nested),
       R"({"result":1,"resultBody":[2,["p","q"],[1,"s"],{"a":"text","b":["x"]}]})"},
  };
  for (const row& r : rows) EXPECT_EQ(document(r.reply, r.payload), r.expected);
}

TEST(CliDocument, StringsAreEscapedOnOneLine) {
  const QString text = QString::fromUtf8("quote \" backslash \\ tab \t newline \n bell \x07 Grüße ✓");
  const std::string json = document(VXGUI::Failure, text);
  EXPECT_EQ(json, "{\"result\":0,\"resultBody\":\"quote \\\" backslash \\\\ tab \\t newline \\n bell "
                  "\\u0007 Grüße ✓\"}");
  EXPECT_EQ(json.find('\n'), std::string::npos);
}

}  // namespace
