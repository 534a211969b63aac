#include "app/plugins/updater/gunzip.hpp"

#include <gio/gio.h>

#include "util/concat.hpp"

namespace pelbrook {

std::expected<std::string, std::string> gunzip(std::string_view compressed, std::uint64_t max_bytes) {
  GConverter* converter = G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP));
  std::string out;
  std::size_t used_in = 0;
  std::expected<std::string, std::string> result = std::unexpected("the package is not gzip data");
  for (;;) {
    const std::size_t used_out = out.size();
    out.resize(used_out + 256 * 1024);
    gsize read = 0, written = 0;
    GError* error = nullptr;
    const GConverterResult step =
        g_converter_convert(converter, compressed.data() + used_in, compressed.size() - used_in, out.data() + used_out,
                            out.size() - used_out, G_CONVERTER_INPUT_AT_END, &read, &written, &error);
    used_in += read;
    out.resize(used_out + written);
    if (step == G_CONVERTER_ERROR) {
      result = std::unexpected(concat("the package is not valid gzip data: ", error ? error->message : "unknown"));
      g_clear_error(&error);
      break;
    }
    if (out.size() > max_bytes) {
      result = std::unexpected(concat("the package unpacks to more than ", max_bytes, " bytes"));
      break;
    }
    if (step == G_CONVERTER_FINISHED) {
      result = std::move(out);
      break;
    }
  }
  g_object_unref(converter);
  return result;
}

}  // namespace pelbrook
