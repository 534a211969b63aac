/*
 * Runs build_app_context on a fresh thread and hands its result back through a Job on the caller's
 * stack. The caller joins before reading the Job, so it needs no lock. An empty definition after
 * the join means the build threw.
 */
#include "app/definition_thread.hpp"

#include <pthread.h>

#include <cstdio>
#include <exception>

#include "app/fatal.hpp"
#include "app/run_app.hpp"
#include "platform/os_error.hpp"

namespace pelbrook {
namespace {

// 15 characters, the longest name Linux takes for a thread beside its terminating null.
constexpr char kThreadName[] = "gen-app-context";  // it generates the application context

struct Job {
  const EmbeddedTable* frontend;
  std::optional<AppDefinition> definition;
};

void* body(void* data) {
  auto& job = *static_cast<Job*>(data);
  pthread_setname_np(pthread_self(), kThreadName);
  // An exception that left a thread's start function would terminate the process, so it is
  // reported here and the definition stays empty.
  try {
    job.definition = build_app_context(*job.frontend);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "thread '%s' panicked: %s\n", kThreadName, error.what());
  } catch (...) {
    std::fprintf(stderr, "thread '%s' panicked\n", kThreadName);
  }
  return nullptr;
}

}  // namespace

AppDefinition build_definition_on_own_thread(const EmbeddedTable& frontend) {
  Job job{&frontend, std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
  pthread_t thread;
  const int created = pthread_create(&thread, &attributes, body, &job);
  pthread_attr_destroy(&attributes);
  if (created != 0) fatal_exit("unable to create thread with 8MiB stack: " + os_error_text(created));
  pthread_join(thread, nullptr);
  if (!job.definition) fatal_exit("the generated application context failed during its creation");
  return std::move(*job.definition);
}

}  // namespace pelbrook
