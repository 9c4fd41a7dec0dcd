// The route table, one line a route. Page routes stand behind the Host guard only; API
// routes also behind the envelope (token, method, body cap, JSON answer). The two routes
// without a token refuse requests made by pages of other sites, and so does the hand-over.
#include "app/routes.h"

#include <utility>

#include "docs/docx_route.h"
#include "docs/pdf.h"
#include "server/basic_routes.h"
#include "server/jobs.h"
#include "site/news.h"
#include "store/hunt_file.h"
#include "store/prefs.h"
#include "store/share.h"
#include "store/works.h"

namespace hunt {

RouteTable routeTable(std::function<void()> quit) {
  RouteTable t;
  t["/"].page = editorPage(pageState);
  t["/play"].page = pagePlay;
  t["/kit"].page = pageKit;
  t["/gosite"].page = pageGoSite;
  t["/gosite"].ownPagesOnly = true;  // a page of another site may not open tabs
  t["/alive"].page = pageAlive;
  t["/alive"].ownPagesOnly = true;  // nor keep the program alive, nor learn that it runs
  t["/api/ping"].api = apiPing;
  t["/api/state"].api = apiState;
  t["/api/accept"].api = apiAccept;
  t["/api/draft"].api = apiDraft;
  t["/api/saved"].api = apiSaved;
  t["/api/save"].api = apiSave;
  t["/api/load"].api = apiLoad;
  t["/api/delete"].api = apiDelete;
  t["/api/itemfile"].api = apiItemFile;
  t["/api/play"].api = apiPlay;
  t["/api/export"].api = apiExport;
  t["/api/print"].api = apiPrint;
  t["/api/docx"].api = apiDocx;
  t["/api/pdf"].api = apiPdf;
  t["/api/folder"].api = apiFolder;
  t["/api/link"].api = apiLink;
  t["/api/news"].api = apiNews;
  t["/api/adseen"].api = apiAdSeen;
  t["/api/quit"].api = quitRoute(std::move(quit));
  t["/api/open"].api = apiOpen;
  t["/api/open"].ownPagesOnly = true;  // another process of this program hands a hunt over
  t["/api/file"].api = apiFile;
  return t;
}

}  // namespace hunt
