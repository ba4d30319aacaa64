// The program's entry: everything it does is in RunProgram.
#include "app/startup.h"

int main(int argc, char** argv) { return orvessa::RunProgram(argc, argv); }
