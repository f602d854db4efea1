#pragma once

#include "pageproblem.h"

class QWidget;

namespace ktr90 {

class MessageService;

// Shows a notice of the wizard's models as a modal box with one OK button.
void showNotice(MessageService &messages, QWidget *parent, const Notice &notice);

} // namespace ktr90
