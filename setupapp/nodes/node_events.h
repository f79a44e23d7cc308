// Where every widget of a node reports to.
#pragma once

#include "ui/widgets/events.h"

namespace setupapp {

// Calls the handler that the node has for the notification. Keys that no page wanted go to the function keys.
void NodeEventHandler(ui::UserData* user_data, ui::Notification& notification);

}  // namespace setupapp
