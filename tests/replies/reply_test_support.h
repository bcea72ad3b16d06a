#pragma once
// Shared helpers of the reply tests: running a reply through the
// interpretation, describing the result's exact Qt types and its JSON form,
// building payload trees and capturing the Qt message log.

#include <string>
#include <utility>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include "records/vxm_payloads.h"
#include "replies/dispatch_order.h"
#include "replies/reply_interpretation.h"

namespace vx_test {

using boost::property_tree::ptree;

inline VXGUI::ResultPair interpret(const std::string& reply, const std::string& request = "") {
  vxm_payloads payloads;
  return VXGUI::interpretReply(reply, request, payloads);
}

// Number of the first test of the dispatch order that matches, 0 for none.
inline int matched_test(const std::string& reply, const std::string& request = "") {
  const QString text = QString::fromUtf8(reply.data(), static_cast<int>(reply.size()));
  const VXGUI::dispatch_match match = VXGUI::first_match(reply, text, request);
  return match.test == nullptr ? 0 : match.test->number;
}

// The payload as the result document prints it (compact JSON).
inline std::string json_of(const QVariant& payload) {
  const QByteArray wrapped =
      QJsonDocument(QJsonArray{QJsonValue::fromVariant(payload)}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

// The exact Qt types of a payload, nested: "text", "texts" (QStringList),
// "list(...)" (QVariantList), "map{key:...}", "int", "uint", "bytes", "null".
// JSON alone cannot tell a list of texts from a list of values holding texts.
inline std::string shape_of(const QVariant& value) {
  switch (static_cast<int>(value.type())) {
    case QMetaType::QString: return "text";
    case QMetaType::QStringList: return "texts";
    case QMetaType::Int: return "int";
    case QMetaType::UInt: return "uint";
    case QMetaType::QByteArray: return "bytes";
    case QMetaType::UnknownType: return "null";
    case QMetaType::QVariantList: {
      std::string out = "list(";
      const QVariantList list = value.toList();
      for (int i = 0; i < list.size(); ++i) out += (i ? "," : "") + shape_of(list.at(i));
      return out + ")";
    }
    case QMetaType::QVariantMap: {
      std::string out = "map{";
      const QVariantMap map = value.toMap();
      bool first = true;
      for (auto it = map.cbegin(); it != map.cend(); ++it, first = false) {
        out += (first ? "" : ",") + it.key().toStdString() + ":" + shape_of(it.value());
      }
      return out + "}";
    }
    default: return std::string("other:") + value.typeName();
  }
}

// A tree node whose children are leaves `key` = `value`, in the given order.
inline ptree leaves(const std::vector<std::pair<std::string, std::string>>& values) {
  ptree node;
  for (const auto& [key, value] : values) node.push_back({key, ptree(value)});
  return node;
}

// Collects the Qt messages written while it lives (one at a time).
class captured_log {
 public:
  captured_log() { previous_ = qInstallMessageHandler(&captured_log::handle); }
  ~captured_log() {
    qInstallMessageHandler(previous_);
    lines().clear();
  }
  captured_log(const captured_log&) = delete;
  captured_log& operator=(const captured_log&) = delete;

  struct line {
    QtMsgType type;
    std::string text;
  };
  static std::vector<line>& lines() {
    static std::vector<line> collected;
    return collected;
  }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    lines().push_back({type, text.toStdString()});
  }
  QtMessageHandler previous_ = nullptr;
};

}  // namespace vx_test
