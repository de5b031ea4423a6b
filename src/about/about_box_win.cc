#include "about/about_box_win.h"

void TAboutBox::Show(MainWindow&) {}
