/* The Word form of the print kit: kitDoc turns a hunt record into the Word
 * document model that the host writes as a .docx file. The host places this
 * script after the print kit script and adds kitDoc to Core.
 */
(function (C, Core) {
  'use strict';
})(Common, Core);
