// orvessa-convert: the conversions of the windows, on the command line.
#include "cli/converter.h"

int main(int argc, char** argv) { return orvessa::cli::RunConverter(argc, argv); }
