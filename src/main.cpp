// Entry point: start up and serve until the end.
#include "app/startup.h"
#include "host/args.h"

int main(int argc, char** argv) {
  hunt::run(hunt::programArgs(argc, argv));
  return 0;
}
