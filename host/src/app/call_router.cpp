/*
 * Turns away calls from elsewhere before looking at their name, then picks the receiver by the
 * "plugin:" prefix.
 */
#include "app/call_router.hpp"

#include "util/concat.hpp"

namespace pelbrook {

std::string not_allowed_by_acl_text(std::string_view command) {
  return concat("Command ", command, " not allowed by ACL");
}

void CallRouter::route(CallSource source, std::string name, Payload payload, std::unique_ptr<Reply> reply) {
  if (!source.local_page) {
    reply->reject(not_allowed_by_acl_text(name));
    return;
  }
  if (name.starts_with("plugin:")) {
    plugins_.invoke({std::move(name), std::move(payload), app_->window_label, true, std::move(reply)});
    return;
  }
  CommandCall call{std::move(name), std::move(payload), app_, state_, std::move(reply)};
  // When handle_invoke returns false it must have left the call's reply and name in place, since
  // both are used here.
  if (!dispatcher_.handle_invoke(call)) call.reply->reject(command_not_found_text(call.name));
}

}  // namespace pelbrook
