// Varn Tessaly: frames photos, lays them out and prints them. One optional argument: a project file.

#include "main/Program.h"

int main(int argc, char** argv) { return vt::RunVarnTessaly(argc, argv); }
