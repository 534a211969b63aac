#include "app/plugins/make_plugin_host.hpp"

namespace pelbrook {
namespace {

// Until the plugins are in place, every plugin command is refused the way the
// permission gate refuses an ungranted one.
class RefuseAll : public PluginHost {
 public:
  void invoke(PluginCall call) override { call.reply->reject(not_allowed_by_acl_text(call.name)); }
};

}  // namespace

std::unique_ptr<PluginHost> make_plugin_host(const AppDefinition&, MainWindow&, std::shared_ptr<const AppHandle>) {
  return std::make_unique<RefuseAll>();
}

}  // namespace pelbrook
