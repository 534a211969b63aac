#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
      claim.instance->listen([this](std::vector<std::string> links) {
        std::lock_guard lock(mutex_);
        received_.push_back(std::move(links));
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
