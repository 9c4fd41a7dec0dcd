// Entry point: prepare the page templates, then start up and serve until the end.
#include "app/startup.h"
#include "host/args.h"
#include "server/pages.h"

int main(int argc, char** argv) {
  hunt::prepareTemplates();
  hunt::run(hunt::programArgs(argc, argv));
  return 0;
}
