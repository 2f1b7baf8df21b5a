/*
 * Hands the arguments to the command-line runner and returns its exit code.
 */
#include "app/cli/cli.h"

int main(int argc, char** argv) { return rivel::cli::run(argc, argv); }
