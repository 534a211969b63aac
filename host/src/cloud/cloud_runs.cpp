/*
 * Works in two steps: the folder names are filtered from the listing, then each remaining folder's
 * state is read and compared with the ids in its name. list_cloud_runs joins the steps through one
 * open descriptor of the root, so both look into the same directory even if its path is changed in
 * between.
 */
#include "cloud/cloud_runs.hpp"

#include <sys/stat.h>

#include <optional>
#include <string>

#include "cloud/artifact_rules.hpp"
#include "cloud/json_document.hpp"
#include "platform/dir_listing.hpp"
#include "platform/file_entry.hpp"

namespace pelbrook {
namespace {

// The ids are compared byte for byte, although is_cloud_id takes hex digits of either case: a
// state that spells an id in another case than the folder name does not match.
bool state_names_run(const Json& state, std::string_view owner, std::string_view candidate, std::string_view run) {
  if (!state.is_object()) return false;
  auto schema = state.find("schema");
  if (schema == state.end() || !is_integer_one(*schema)) return false;
  auto text_is = [&](const char* key, std::string_view expected) {
    auto text = text_member(state, key);
    return text && *text == expected;
  };
  return text_is("owner", owner) && text_is("candidate_user_id", candidate) && text_is("run_id", run);
}

}  // namespace

std::optional<CloudRunDir> read_cloud_run(int root_fd, const std::filesystem::path& root, const CloudRunFolder& folder,
                                          std::string_view owner, std::string_view candidate) {
  auto opened = open_dir_at(root_fd, folder.name.c_str());
  if (!opened) return std::nullopt;
  auto file = open_file_at(opened->get(), "cloud-state.json");
  if (!file) return std::nullopt;
  struct stat info;
  // Asked of the open descriptor, not of the path, so the time belongs to the very file that is
  // read next, even if another file takes its name meanwhile.
  if (::fstat(file->get(), &info) != 0) return std::nullopt;
  auto text = read_regular_file(file->get(), kMaxCloudArtifactBytes);
  if (!text) return std::nullopt;
  auto state = parse_json_document(*text);
  if (!state || !state_names_run(*state, owner, candidate, folder.run_id)) return std::nullopt;
  return CloudRunDir{root / folder.name, std::move(*state), mtime_ms_of(info)};
}

std::vector<CloudRunFolder> cloud_run_folders(int root_fd, std::string_view owner, std::string_view candidate) {
  std::vector<CloudRunFolder> folders;
  if (!is_cloud_id(owner) || !is_cloud_id(candidate)) return folders;
  // The empty run leaves a trailing underscore, so the prefix is 6+36+1+36+1 = 80 bytes and
  // whatever follows it must be the run id.
  const std::string prefix = cloud_run_folder_name(owner, candidate, "");
  // A failure part-way through the listing keeps the folders found so far.
  for_each_entry(root_fd, [&](const ListedEntry& entry) {
    if (!entry.name.starts_with(prefix)) return;
    const std::string_view run = entry.name.substr(prefix.size());
    if (!is_cloud_id(run)) return;
    // The copy gives the calls below a terminated name and outlives the callback. The run id still
    // views the entry's own name, so moving the copy away does not disturb it.
    std::string name(entry.name);
    // The listing does not have to supply a kind; only then is the entry looked up by name.
    auto entry_kind = entry.kind ? FsResult<EntryKind>(*entry.kind) : entry_kind_at(root_fd, name.c_str());
    if (!entry_kind || *entry_kind != EntryKind::directory) return;
    folders.push_back({std::move(name), std::string(run)});
  });
  return folders;
}

std::vector<CloudRunDir> list_cloud_runs(const std::filesystem::path& root, std::string_view owner,
                                         std::string_view candidate) {
  std::vector<CloudRunDir> runs;
  if (!is_cloud_id(owner) || !is_cloud_id(candidate)) return runs;
  // A missing root means that no run has been stored yet, which gives an empty list.
  auto kind = entry_kind(root);
  if (!kind || *kind != EntryKind::directory) return runs;
  auto root_fd = open_dir_no_follow(root);
  if (!root_fd) return runs;
  for (const CloudRunFolder& folder : cloud_run_folders(root_fd->get(), owner, candidate)) {
    if (auto found = read_cloud_run(root_fd->get(), root, folder, owner, candidate)) runs.push_back(std::move(*found));
  }
  return runs;
}

}  // namespace pelbrook
