var TOKEN = "__TOKEN__";
// The base page script of windows that carry the dialogs block: the API token and the
// shared page services. It grows with the editor.
var Base = (function () {
  "use strict";
  return {};
})();
