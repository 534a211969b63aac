#pragma once
// Finishing a custom-scheme request with a status, headers and a body. Every
// path through a scheme handler ends in one of these, so no request hangs.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <webkit2/webkit2.h>

namespace pelbrook {

struct SchemeReply {
  int status = 200;
  std::string content_type = "text/plain";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

void finish_scheme_request(WebKitURISchemeRequest* request, SchemeReply reply);

}  // namespace pelbrook
