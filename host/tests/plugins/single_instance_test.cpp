#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <cstring>

#include "app/plugins/deep_link/single_instance.hpp"
#include "plugin_fixture.hpp"

namespace pelbrook::testing {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  // The first start for `data`: it holds the folder and takes hand-offs.
  InstanceClaim running(const fs::path& data) {
    InstanceClaim claim = claim_single_instance(data, {});
    EXPECT_TRUE(claim.instance);
    EXPECT_FALSE(claim.another_runs);
    EXPECT_EQ(claim.problem, "");
    if (claim.instance) {
      claim.instance->listen([this](Handoff handoff) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(handoff.links));
        tokens_.push_back(std::move(handoff.activation_token));
      });
    }
    return claim;
  }
  std::vector<std::vector<std::string>> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

  TempFolder root_;
  std::mutex mutex_;
  std::vector<std::vector<std::string>> received_;
  std::vector<std::string> tokens_;
};

TEST_F(SingleInstanceTest, ALaterStartHandsItsLinksToTheRunningOneAndEnds) {
  const fs::path data = root_ / "data";
  InstanceClaim first = running(data);

  // The later start returns only once the running one has taken its links.
  InstanceClaim second = claim_single_instance(data, {"pelbrook://auth/callback?token_hash=t1&type=magiclink"});
  EXPECT_FALSE(second.instance);
  EXPECT_TRUE(second.another_runs);
  EXPECT_EQ(second.problem, "");
  InstanceClaim third = claim_single_instance(data, {});
  EXPECT_TRUE(third.another_runs);
  EXPECT_THAT(received(),
              ::testing::ElementsAre(::testing::ElementsAre("pelbrook://auth/callback?token_hash=t1&type=magiclink"),
                                     ::testing::IsEmpty()));

  // Once the running one has ended, the next start takes over.
  first.instance.reset();
  InstanceClaim fourth = claim_single_instance(data, {});
  EXPECT_TRUE(fourth.instance);
  EXPECT_FALSE(fourth.another_runs);
}

// A raw connection to the running one, as a stuck or hostile peer would make.
UniqueFd connect_to(const fs::path& socket) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// What the running one answers once `fd` has sent `message` and ended it.
std::string answer_to(const UniqueFd& fd, const std::string& message) {
  EXPECT_EQ(::send(fd.get(), message.data(), message.size(), MSG_NOSIGNAL), static_cast<ssize_t>(message.size()));
  ::shutdown(fd.get(), SHUT_WR);
  char buffer[16];
  const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
}

TEST_F(SingleInstanceTest, IdleOrBrokenPeersHoldUpNeitherALaterStartNorTheEnd) {
  const fs::path data = root_ / "data";
  InstanceClaim first = running(data);
  const fs::path socket = first.instance->socket_path();

  // Idle connections, more than the backlog, do not delay a real hand-off.
  std::vector<UniqueFd> idle;
  for (int i = 0; i < 12; ++i) idle.push_back(connect_to(socket));
  const auto started = std::chrono::steady_clock::now();
  InstanceClaim second = claim_single_instance(data, {"pelbrook://a"});
  EXPECT_EQ(second.problem, "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));

  // "ok" only for a message taken whole and well formed.
  EXPECT_EQ(answer_to(connect_to(socket), R"(["pelbrook://b"])"), "ok");
  EXPECT_EQ(answer_to(connect_to(socket), "[\"pelbrook://" + std::string(70 * 1024, 'x') + "\"]"), "");
  EXPECT_EQ(answer_to(connect_to(socket), R"(["pelbrook://c", 7])"), "");
  EXPECT_EQ(answer_to(connect_to(socket), R"(["pelbrook://d")"), "");
  EXPECT_THAT(received(),
              ::testing::ElementsAre(::testing::ElementsAre("pelbrook://a"), ::testing::ElementsAre("pelbrook://b")));

  // A peer that trickles bytes does not delay the end.
  UniqueFd trickle = connect_to(socket);
  ASSERT_EQ(::send(trickle.get(), "[", 1, MSG_NOSIGNAL), 1);
  const auto ending = std::chrono::steady_clock::now();
  first.instance.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - ending, std::chrono::milliseconds(500));
}

TEST_F(SingleInstanceTest, ALaterStartHandsOverTheDesktopsActivationToken) {
  const fs::path data = root_ / "data";
  InstanceClaim first = running(data);
  ::setenv("XDG_ACTIVATION_TOKEN", "wayland-token_42", 1);
  EXPECT_EQ(claim_single_instance(data, {"pelbrook://a"}).problem, "");
  ::unsetenv("XDG_ACTIVATION_TOKEN");
  ::setenv("DESKTOP_STARTUP_ID", "pelbrook-2-host-xdg_open_TIME1234", 1);
  EXPECT_EQ(claim_single_instance(data, {}).problem, "");
  ::setenv("DESKTOP_STARTUP_ID", "bad token\n", 1);  // not passed on as it stands
  EXPECT_EQ(claim_single_instance(data, {"pelbrook://b"}).problem, "");
  ::unsetenv("DESKTOP_STARTUP_ID");
  {
    std::lock_guard lock(mutex_);
    EXPECT_THAT(tokens_, ::testing::ElementsAre("wayland-token_42", "pelbrook-2-host-xdg_open_TIME1234", ""));
  }
  EXPECT_THAT(received(), ::testing::ElementsAre(::testing::ElementsAre("pelbrook://a"), ::testing::IsEmpty(),
                                                 ::testing::ElementsAre("pelbrook://b")));

  // What a peer sends is checked: a token that is no plain text is no hand-off.
  const fs::path socket = first.instance->socket_path();
  EXPECT_EQ(answer_to(connect_to(socket), R"({"links":["pelbrook://c"],"activation_token":"t1"})"), "ok");
  EXPECT_EQ(answer_to(connect_to(socket), R"({"links":["pelbrook://d"],"activation_token":"a b"})"), "");
  EXPECT_EQ(answer_to(connect_to(socket), R"({"links":"pelbrook://e","activation_token":"t2"})"), "");
  EXPECT_EQ(answer_to(connect_to(socket), R"({"links":["pelbrook://f"]})"), "");
  EXPECT_EQ(received().size(), 4u);
}

TEST_F(SingleInstanceTest, ALinkThatIsNotUtf8IsRefusedCleanly) {
  const fs::path data = root_ / "data";
  InstanceClaim first = running(data);
  InstanceClaim second = claim_single_instance(data, {"pelbrook://auth/\xff\xfe"});
  EXPECT_TRUE(second.another_runs);
  EXPECT_EQ(second.problem, "the link is not valid UTF-8 text and was not handed over");
  EXPECT_TRUE(received().empty());
}

TEST_F(SingleInstanceTest, ADataFolderTooDeepForASocketAddressUsesTheRuntimeFolder) {
  TempFolder runtime;
  ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const fs::path data = root_ / std::string(60, 'a') / std::string(60, 'b') / "com.pelbrook.desktop";
  const fs::path socket = instance_socket_path(data);
  EXPECT_EQ(socket.parent_path(), runtime.path());
  EXPECT_EQ(instance_socket_path(data), socket);  // the same folder always meets at the same place

  InstanceClaim first = running(data);
  InstanceClaim second = claim_single_instance(data, {"pelbrook://auth/callback"});
  EXPECT_TRUE(second.another_runs);
  EXPECT_THAT(received(), ::testing::ElementsAre(::testing::ElementsAre("pelbrook://auth/callback")));
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace pelbrook::testing
