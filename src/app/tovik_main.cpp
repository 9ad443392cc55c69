// main() of tovik, the window program.
#include "shell/ui/program.hpp"

int main(int argc, char** argv) { return tovik::program_main(argc, argv); }
