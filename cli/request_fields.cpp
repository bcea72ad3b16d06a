/*
 * Turns a request's fields into the one text sent to the server, and overwrites secret texts
 * before they are released. compose_request walks the fields twice through visit_joined_fields,
 * once to sum their lengths and once to append them, so both passes see the same sequence and the
 * reserved buffer never has to grow.
 */
#include "cli/request_fields.h"

#include <string.h>

#include "records/wire_texts.h"

namespace vx_cli {

namespace {

const vx_values::text separator = vx_values::latin1(vx_wire::item_separator);

// Every field after the message, in the order the request holds them.
template <typename Visit>
void visit_joined_fields(const request_fields& fields, Visit&& visit) {
  visit(fields.user);
  visit(separator);
  visit(fields.password);
  for (const vx_values::text& argument : fields.arguments) {
    visit(separator);
    visit(argument);
  }
}

}  // namespace

request_fields::~request_fields() { wipe(password); }

// at() throws std::out_of_range when fewer than four arguments are given, before begin() + 4 could
// pass the end.
request_fields fields_of_command_line(const vx_values::text_list& arguments) {
  request_fields fields;
  fields.host = arguments.at(0);
  fields.message = arguments.at(1);
  fields.user = arguments.at(2);
  fields.password = arguments.at(3);
  fields.arguments.assign(arguments.begin() + 4, arguments.end());
  return fields;
}

vx_values::text compose_request(const request_fields& fields) {
  std::size_t size = fields.message.size();
  visit_joined_fields(fields, [&size](const vx_values::text& t) { size += t.size(); });
  vx_values::text request;
  request.reserve(size);
  request += fields.message;
  visit_joined_fields(fields, [&request](const vx_values::text& t) { request += t; });
  return request;
}

std::string compose_request_utf8(const request_fields& fields) {
  vx_values::text request = compose_request(fields);
  std::string utf8 = vx_values::to_utf8(request);
  wipe(request);
  return utf8;
}

// Zeroes the whole capacity, not just the size, since characters past the end may still hold
// earlier content: a text of capacity 15 has 30 bytes cleared.
void wipe(vx_values::text& secret) {
  ::explicit_bzero(secret.data(), secret.capacity() * sizeof(char16_t));
  secret.clear();
}

void wipe(std::string& secret) {
  ::explicit_bzero(secret.data(), secret.capacity());
  secret.clear();
}

}  // namespace vx_cli
