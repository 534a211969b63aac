/*
 * Runs shell_main and passes its result back as the process exit status.
 */
#include "app/run_app.hpp"

int main() { return pelbrook::shell_main(); }
