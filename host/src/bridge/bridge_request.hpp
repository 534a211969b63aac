#pragma once
// The body of `bridge_request`: makes sure a worker runs, writes one request
// line to it and waits, with no time limit, for the reply with its id.
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/awaitable.hpp>

#include "bridge/bridge_state.hpp"
#include "ipc/command_result.hpp"

namespace pelbrook {

boost::asio::awaitable<CommandResult> bridge_request(const std::shared_ptr<const AppHandle>& app,
                                                     const std::shared_ptr<BridgeHandle>& handle,
                                                     const std::string& method, const std::optional<Json>& params);

}  // namespace pelbrook
