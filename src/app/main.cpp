// The reader's entry point: InkView owns the loop from here on.
#include "app/event_handler.h"
#include "platform/inkview_app.h"

int main() {
    InkViewMain(event_handler);
    return 0;
}
