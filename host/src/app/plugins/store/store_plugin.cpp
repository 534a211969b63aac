/*
 * Answers the page's store commands from memory, with one shared object behind them. `load`
 * resolves the path, reads the file and puts the store in the resource table; the id it returns
 * comes back as `rid` in the other commands, except `get_store`, which looks a store up by its
 * path. Commands on keys and values run through with_data under the store's data lock, while load,
 * reload and save also hold its file lock around the disk work. Where both locks are needed, the
 * file lock is taken first.
 */
#include "app/plugins/store/store_plugin.hpp"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "app/plugins/command/resource_table.hpp"
#include "app/plugins/store/store_file.hpp"
#include "app/plugins/store/store_path.hpp"
#include "cloud/json_document.hpp"
#include "util/concat.hpp"

namespace pelbrook {
namespace {

// One loaded file. `file` and `defaults` are set before the store enters the table and are read
// without a lock afterwards, so they must not change later. `data` is guarded by data_mutex, which
// is not held during disk work, so a `get` does not wait for a slow save.
struct Store {
  std::filesystem::path file;
  Json defaults = Json::object();
  std::mutex data_mutex;
  Json data = Json::object();
  // Held across a whole save, so saves reach the disk in the order they
  // took their snapshots.
  std::mutex file_mutex;
};

int nesting_depth(const Json& value);

// What `set` refuses and the reader would refuse in the file: a value that,
// inside the file's own object, nests deeper than the limit.
std::optional<std::string> too_deep(const std::string& key, const Json& value, std::string_view what) {
  // The file's own object adds one level around the value, so a value that reaches the limit by
  // itself would exceed it in the file.
  if (nesting_depth(value) < kMaxJsonDepth) return std::nullopt;
  return concat(what, " of `", key, "` nests deeper than ", kMaxJsonDepth - 1, " levels and cannot be stored");
}

class StorePlugin {
 public:
  StorePlugin(DataFolder data_dir, EventSink emit) : data_dir_(std::move(data_dir)), emit_(std::move(emit)) {}

  CommandResult load(const PluginArgs& args) {
    auto file = file_for(args);
    if (!file) return fail(file.error());
    // Held from the lookup to the add: without it two loads of one file could both find no store
    // and create two, whose saves would overwrite each other.
    std::lock_guard loading(load_mutex_);
    // An already loaded store is returned as it is: its unsaved changes stay, and the defaults of
    // this call are ignored.
    if (std::uint64_t id = id_of(*file)) return id;
    auto store = std::make_shared<Store>();
    store->file = *file;
    store->defaults = defaults_of(args);
    // Defaults reach the file with the next save, so they obey the rule of `set`.
    for (const auto& [key, value] : store->defaults.items()) {
      if (auto refused = too_deep(key, value, "the default")) return fail(*refused);
    }
    // Filled before it is added, so a failed read leaves no half-made store in the table and a
    // later load can try again.
    auto filled = fill_from_disk(*store);
    if (!filled) return fail(filled.error());
    return stores_.add(std::move(store));
  }

  // Answers null for a file that is not loaded, and does not load it. A load still in progress is
  // not seen, as its store is added last.
  CommandResult get_store(const PluginArgs& args) {
    auto file = file_for(args);
    if (!file) return fail(file.error());
    const std::uint64_t id = id_of(*file);
    return id ? Json(id) : Json(nullptr);
  }

  // Runs `change` on the store's data under its lock.
  template <class Change>
  CommandResult with_data(const PluginArgs& args, Change change) {
    // Declared before the lock, so the shared pointer outlives it and the mutex still exists when
    // it is released.
    auto store = store_of(args);
    if (!store) return fail(store.error());
    std::lock_guard lock((*store)->data_mutex);
    return change(**store);
  }

  // Replaces the data in memory with the defaults and the file's members, so changes not yet saved
  // are lost. When the read fails, the data stays as it was.
  CommandResult reload(const PluginArgs& args) {
    auto store = store_of(args);
    if (!store) return fail(store.error());
    auto filled = fill_from_disk(**store);
    if (!filled) return fail(filled.error());
    return nullptr;
  }

  CommandResult save(const PluginArgs& args) {
    auto store = store_of(args);
    if (!store) return fail(store.error());
    std::lock_guard saving((*store)->file_mutex);
    // Copied under the data lock and written after its release, so other commands can go on
    // changing the data during the write; what they change waits for the next save.
    Json snapshot;
    {
      std::lock_guard lock((*store)->data_mutex);
      snapshot = (*store)->data;
    }
    auto saved = save_store_file((*store)->file, snapshot);
    if (!saved) return fail(saved.error());
    return nullptr;
  }

 private:
  std::expected<std::filesystem::path, std::string> file_for(const PluginArgs& args) {
    auto path = args.text("path");
    if (!path) return std::unexpected(path.error());
    auto folder = data_dir_();
    if (!folder) return std::unexpected(folder.error());
    return resolve_store_path(*folder, *path);
  }

  // Looks for an object in `options.defaults` first, then in a top-level `defaults`. A value of
  // another type is passed over without an error, and with neither present the defaults are empty.
  static Json defaults_of(const PluginArgs& args) {
    auto options = args.optional_any("options");
    const Json* source = options && *options && (*options)->is_object() ? &**options : nullptr;
    if (source && source->contains("defaults") && (*source)["defaults"].is_object()) return (*source)["defaults"];
    auto top = args.optional_any("defaults");
    if (top && *top && (*top)->is_object()) return **top;
    return Json::object();
  }

  // Gives 0 when no store has this path. Paths are compared as written, which works because
  // file_for builds each of them in the same way.
  std::uint64_t id_of(const std::filesystem::path& file) const {
    return stores_.find_id([&](const Store& store) { return store.file == file; });
  }

  std::expected<std::shared_ptr<Store>, std::string> store_of(const PluginArgs& args) const {
    auto id = args.resource_id("rid");
    if (!id) return std::unexpected(id.error());
    if (auto store = stores_.find(*id)) return store;
    return std::unexpected(invalid_resource_text(*id));
  }

  // Defaults first, the file's members over them.
  std::expected<void, std::string> fill_from_disk(Store& store) {
    // Keeps a save of the same store from running between the read and the swap of the data, which
    // would leave older contents in memory than on disk.
    std::lock_guard reading(store.file_mutex);
    auto read = read_store_file(store.file);
    if (!read) return std::unexpected(read.error());
    if (read->moved_to) {
      emit_(kStoreMovedAsideEvent, Json{{"path", store.file.string()}, {"movedTo", read->moved_to->string()}});
    }
    // Only top-level members are merged: defaults {"a":1,"b":{"x":1}} with a file holding
    // {"b":{"y":2}} give {"a":1,"b":{"y":2}}.
    Json data = store.defaults;
    for (auto& [key, value] : read->contents.items()) data[key] = std::move(value);
    // The merge is done by now, so the data lock covers just the move.
    std::lock_guard lock(store.data_mutex);
    store.data = std::move(data);
    return {};
  }

  DataFolder data_dir_;
  EventSink emit_;
  std::mutex load_mutex_;
  ResourceTable<Store> stores_;
};

// How deep arrays and objects nest in `value` (a scalar is 0), without recursion.
int nesting_depth(const Json& value) {
  int deepest = 0;
  // Values still to visit, each with the number of containers around it. For [[1]] the outer array
  // is taken at 0 and the inner at 1, which gives 2; an empty object alone gives 1. A stack on the
  // heap means that deep input cannot exhaust the call stack.
  std::vector<std::pair<const Json*, int>> open{{&value, 0}};
  while (!open.empty()) {
    auto [at, depth] = open.back();
    open.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, depth + 1);
    for (const Json& inner : *at) open.emplace_back(&inner, depth + 1);
  }
  return deepest;
}

// Both flags give [key, value] pairs, `keys` alone gives the keys, and anything else gives the
// values.
Json list_of(const Json& data, bool keys, bool values) {
  Json out = Json::array();
  for (const auto& [key, value] : data.items()) {
    if (keys && values)
      out.push_back(Json::array({key, value}));
    else if (keys)
      out.push_back(key);
    else
      out.push_back(value);
  }
  return out;
}

}  // namespace

PluginCommands store_plugin_commands(DataFolder data_dir, EventSink emit) {
  // Shared because each command body keeps its own pointer: the plugin lives as long as one of
  // them does. Its mutexes make it impossible to copy into the bodies.
  auto plugin = std::make_shared<StorePlugin>(std::move(data_dir), std::move(emit));
  const auto key_of = [](const PluginArgs& args) { return args.text("key"); };
  PluginCommands commands;
  const auto add = [&](std::string name, RunOn run_on, PluginBody body) {
    commands.push_back({"plugin:store|" + name, run_on, std::move(body)});
  };
  // The commands that read or write the store's file are marked blocking; the others run on the
  // caller and leave that file alone.
  add("load", RunOn::blocking, [plugin](const PluginArgs& args) { return plugin->load(args); });
  add("get_store", RunOn::caller, [plugin](const PluginArgs& args) { return plugin->get_store(args); });
  add("reload", RunOn::blocking, [plugin](const PluginArgs& args) { return plugin->reload(args); });
  add("save", RunOn::blocking, [plugin](const PluginArgs& args) { return plugin->save(args); });
  add("get", RunOn::caller, [plugin, key_of](const PluginArgs& args) {
    auto key = key_of(args);
    if (!key) return CommandResult(fail(key.error()));
    return plugin->with_data(args, [&](Store& store) -> CommandResult {
      auto found = store.data.find(*key);
      // The flag tells a missing key, [null, false], from a stored null, [null, true].
      if (found == store.data.end()) return Json::array({nullptr, false});
      return Json::array({*found, true});
    });
  });
  add("set", RunOn::caller, [plugin, key_of](const PluginArgs& args) {
    auto key = key_of(args);
    if (!key) return CommandResult(fail(key.error()));
    auto value = args.any("value");
    if (!value) return CommandResult(fail(value.error()));
    // The file holds the value inside its own object: what the reader would
    // refuse is refused here, before it can make the whole file unreadable.
    if (auto refused = too_deep(*key, *value, "the value")) return CommandResult(fail(*refused));
    return plugin->with_data(args, [&](Store& store) -> CommandResult {
      // Moving from the captured value works because with_data runs the change at most once and
      // before it returns.
      store.data[*key] = std::move(*value);
      return nullptr;
    });
  });
  add("has", RunOn::caller, [plugin, key_of](const PluginArgs& args) {
    auto key = key_of(args);
    if (!key) return CommandResult(fail(key.error()));
    return plugin->with_data(args, [&](Store& store) -> CommandResult { return store.data.contains(*key); });
  });
  add("delete", RunOn::caller, [plugin, key_of](const PluginArgs& args) {
    auto key = key_of(args);
    if (!key) return CommandResult(fail(key.error()));
    // True when the key was there, false when there was nothing to delete.
    return plugin->with_data(args, [&](Store& store) -> CommandResult { return store.data.erase(*key) > 0; });
  });
  add("clear", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult {
      // Empties the store of its defaults too, whereas `reset` puts them back.
      store.data = Json::object();
      return nullptr;
    });
  });
  add("reset", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult {
      store.data = store.defaults;
      return nullptr;
    });
  });
  add("keys", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult { return list_of(store.data, true, false); });
  });
  add("values", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult { return list_of(store.data, false, true); });
  });
  add("entries", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult { return list_of(store.data, true, true); });
  });
  add("length", RunOn::caller, [plugin](const PluginArgs& args) {
    return plugin->with_data(args, [](Store& store) -> CommandResult { return store.data.size(); });
  });
  return commands;
}

}  // namespace pelbrook
