#include "online/feedback_form_win.h"

void TFeedbackForm::Show(MainWindow&) {}
