/*
 * Runs GLib's gzip decompressor over input that is fully in memory and passes the output on
 * through one buffer of 256 KiB. `gunzip` is the same loop with a sink that appends to a string.
 */
#include "app/plugins/updater/gunzip.hpp"

#include <gio/gio.h>

#include <memory>
#include <vector>

#include "util/concat.hpp"

namespace pelbrook {

std::expected<std::uint64_t, std::string> gunzip_into(std::string_view compressed, std::uint64_t max_bytes,
                                                      const GunzipSink& sink) {
  std::unique_ptr<GConverter, decltype(&g_object_unref)> converter(
      G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP)), g_object_unref);
  std::vector<char> buffer(256 * 1024);
  std::size_t used_in = 0;
  std::uint64_t total = 0;
  for (;;) {
    gsize read = 0, written = 0;
    GError* error = nullptr;
    // One call may take in just part of the input, so used_in moves on by what was read. The
    // at-end flag tells the converter that no more will come, so cut-off data ends in an error.
    const GConverterResult step =
        g_converter_convert(converter.get(), compressed.data() + used_in, compressed.size() - used_in, buffer.data(),
                            buffer.size(), G_CONVERTER_INPUT_AT_END, &read, &written, &error);
    used_in += read;
    if (step == G_CONVERTER_ERROR) {
      std::string text = concat("the package is not valid gzip data: ", error ? error->message : "unknown");
      g_clear_error(&error);
      return std::unexpected(std::move(text));
    }
    total += written;
    // Tested before the sink sees the piece: with a limit of 300000, a second full piece brings
    // the total to 524288 and is not handed on.
    if (total > max_bytes) return std::unexpected(concat("the package unpacks to more than ", max_bytes, " bytes"));
    if (written > 0) {
      if (auto taken = sink(std::string_view(buffer.data(), written)); !taken) return std::unexpected(taken.error());
    }
    // Tested last, since the finishing step can still carry output.
    if (step == G_CONVERTER_FINISHED) return total;
  }
}

std::expected<std::string, std::string> gunzip(std::string_view compressed, std::uint64_t max_bytes) {
  std::string out;
  auto done = gunzip_into(compressed, max_bytes, [&out](std::string_view piece) -> std::expected<void, std::string> {
    out.append(piece);
    return {};
  });
  if (!done) return std::unexpected(done.error());
  return out;
}

}  // namespace pelbrook
