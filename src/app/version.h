#pragma once
// The program's version, defined once for the version resource.
#define PRESSGLOW_VERSION_MAJOR 3
#define PRESSGLOW_VERSION_MINOR 1
#define PRESSGLOW_VERSION_BUILD 0
#define PRESSGLOW_VERSION_REVISION 0
#define PRESSGLOW_VERSION_TEXT "3.1.0.0"
