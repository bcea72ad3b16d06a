// Prints the Unicode property tables of values/unicode_properties.cpp from
// Qt's own character classification (Qt 5.15: Unicode 13.0), run by hand:
//   build/tests/oracle/make_unicode_tables
// The oracle test compares every code point again, so a table that drifts
// from Qt fails there.

#include <cstdio>

#include <QChar>

namespace {

template <class Property>
void print_ranges(const char* name, unsigned last, Property has) {
  std::printf("constexpr code_range %s[] = {\n", name);
  int count = 0;
  for (unsigned c = 0; c <= last;) {
    if (!has(c)) {
      ++c;
      continue;
    }
    const unsigned first = c;
    while (c <= last && has(c)) ++c;
    std::printf("%s{0x%X, 0x%X},", count % 4 == 0 ? "    " : " ", first, c - 1);
    if (++count % 4 == 0) std::printf("\n");
  }
  if (count % 4 != 0) std::printf("\n");
  std::printf("};\n\n");
}

}  // namespace

int main() {
  print_ranges("not_printable", 0x10FFFF, [](unsigned c) { return !QChar::isPrint(c); });
  print_ranges("spaces", 0xFFFF, [](unsigned c) { return QChar::isSpace(c); });
  print_ranges("decimal_digits", 0xFFFF, [](unsigned c) { return QChar::isDigit(c); });
  return 0;
}
