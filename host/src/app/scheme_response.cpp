/*
 * Turns a finished reply into the GLib and WebKit objects that carry it, hands them to the waiting
 * request and gives up the local references.
 */
#include "app/scheme_response.hpp"

namespace pelbrook {

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeReply reply) {
  // The bytes are a copy of the body, so the stream stays readable after `reply` is destroyed on
  // return.
  auto* bytes = g_bytes_new(reply.body.data(), reply.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(reply.body.size()));
  webkit_uri_scheme_response_set_status(response, reply.status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, reply.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  // Appending keeps earlier values, so a name that occurs twice is sent twice.
  for (const auto& [name, value] : reply.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace pelbrook
