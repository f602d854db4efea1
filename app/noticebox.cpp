/*
 * Turns a notice of the models into one message call, treating every icon but Warning as
 * Information.
 */
#include "noticebox.h"

#include "services.h"

namespace ktr90 {

void showNotice(MessageService &messages, QWidget *parent, const Notice &notice)
{
    const MessageService::Icon icon =
        notice.icon == Notice::Icon::Warning ? MessageService::Icon::Warning : MessageService::Icon::Information;
    messages.message(parent, notice.text, notice.caption, icon);
}

} // namespace ktr90
