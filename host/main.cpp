// tavexgis: the stand-in host GIS application (host/tavexgis/tavexgis.cpp).
#include "host/tavexgis/tavexgis.h"

int main(int argc, char** argv) { return tavex::host::RunTavexgis(argc, argv); }
