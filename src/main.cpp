// Entry point: prepare the page templates, then start up and serve until the end.
#include "app/startup.h"
#include "server/pages.h"

int main() {
  hunt::prepareTemplates();
  hunt::run();
  return 0;
}
