// The start-up sequence. The fixed port makes the editor's address stable (windows of an
// old copy keep working after a newer copy takes over); a copy of the same version is
// never doubled, only given a new window.
#include "app/startup.h"

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "app/routes.h"
#include "host/app_info.h"
#include "host/desktop.h"
#include "host/heap.h"
#include "host/net.h"
#include "host/probe.h"
#include "host/process.h"
#include "host/running_mark.h"
#include "host/seams.h"
#include "host/task.h"
#include "server/http_server.h"
#include "server/pages.h"
#include "server/router.h"
#include "store/hunt_file.h"
#include "store/leftovers.h"

namespace hunt {
namespace {

constexpr int kTakeoverTries = 40;
constexpr auto kTakeoverWait = std::chrono::milliseconds(250);
constexpr const char* kCannotStart = "התוכנה לא הצליחה להיפתח. נסו להפעיל מחדש את המחשב.";

// The fixed port, or the one a test gave (HUNT_PORT).
int fixedPort() {
  return seams().port ? seams().port : appInfo.Port;
}

std::string editorAddress() {
  return "http://" + serverAddr() + "/";
}

// Defers to a running copy of this version: it opens the editor window, holding the hunt
// when one was given. False when the hunt could not be handed over; this process then
// serves it itself rather than lose it.
bool deferTo(int port, const Occupant& o, const std::optional<std::string>& given) {
  if (!given) {
    openApp(editorAddress(), 1400, 900, true);
    return true;
  }
  return !o.token.empty() && handOver(port, o.token, handOverBody(*given));
}

// Binds the port, or hands over to / takes over from its occupant. Returns the listener,
// or kNoSocket when this process is to end (deferred, or nothing could be bound).
net::Socket bindOrDefer(int port, const std::optional<std::string>& given) {
  net::Socket l = net::listenLoopback(port);
  if (l != net::kNoSocket) return l;
  Occupant o = running(port);
  bool sameVersion = o.ours && o.version == appInfo.Version;
  if (sameVersion && deferTo(port, o, given)) return net::kNoSocket;
  if (o.ours && !sameVersion && !o.token.empty()) {
    askToQuit(port, o.token);
    for (int i = 0; i < kTakeoverTries && l == net::kNoSocket; ++i) {
      std::this_thread::sleep_for(kTakeoverWait);
      l = net::listenLoopback(port);
    }
    if (l != net::kNoSocket) return l;
  }
  l = net::listenLoopback(0);
  if (l == net::kNoSocket) {
    messageBox(kCannotStart);
    return l;
  }
  setServerAddr(net::localPort(l));
  return l;
}

}  // namespace

void run(const std::vector<std::string>& args) {
  keepLargeBlocksOnHeap();
  markRunning();
  // A hunt file given by path is read and checked before anything else: one that is no
  // hunt is told in the message box, and nothing else happens.
  std::optional<std::string> given;
  if (!args.empty()) {
    HuntFile file = readHuntFile(args.front());
    if (!file.error.empty()) {
      messageBox(file.error);
      return;
    }
    given = std::move(file.data);
  }
  int port = fixedPort();
  setServerAddr(port);
  net::Socket listener = bindOrDefer(port, given);
  if (listener == net::kNoSocket) return;
  // Without the watchdog the program would never end on its own once its windows close,
  // so a system that cannot give it a thread is told, as any failed start is.
  if (!startTask(watchWindows)) {
    messageBox(kCannotStart);
    return;
  }
  std::string address = given ? huntWindowAddress(std::move(*given)) : editorAddress();
  // The listener is bound and listening: the window's first request waits in its queue
  // until serving begins, so the window opens at once, on a task of its own, and the
  // browser starts while the pages are made.
  if (!startTask([address] { openApp(address, 1400, 900, true); }))
    openApp(address, 1400, 900, true);
  // The pages are made once the port is ours: a copy that hands over to a running one
  // never needs them.
  prepareTemplates();
  // Before the first request can write: what earlier runs left behind when they ended in
  // the middle of a write.
  removeLeftovers(std::chrono::system_clock::now());
  HttpHandler router = makeRouter(routeTable(quit));
  announce(address);
  serveHttp(listener, std::move(router));
  // Serving failed. End at once, as the watchdog would: connection threads may still be
  // running, and an orderly exit would tear down what they use.
  quit();
}

}  // namespace hunt
