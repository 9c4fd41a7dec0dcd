/* Pictures for the benchmarks: photo-like pictures made by canvas in an editor page and
 * taken through the editor's own picture path (Picture.shrink), so each is as long as a
 * real photo's address gets, near the record's limit. `withPictures(page, hunt)` gives a
 * copy of the hunt with a different picture on every station and on the treasure.
 */
'use strict';
const { install } = require('../tests/pages/picture_fixtures');

async function pictures(page, n) {
  await page.evaluate(install);
  return page.evaluate(async (count) => {
    const out = [];
    for (let i = 0; i < count; i++) {
      // A different picture each time: the noise is seeded by the size.
      const blob = await fixtures.blobOf(fixtures.photo(1200 + i, 900), 'image/jpeg', 0.92);
      out.push(await Picture.shrink(new File([blob], `p${i}.jpg`, { type: 'image/jpeg' })));
    }
    return out;
  }, n);
}

async function withPictures(page, hunt) {
  const d = JSON.parse(JSON.stringify(hunt));
  const pics = await pictures(page, d.stations.length + 1);
  d.stations.forEach((s, i) => { s.pic = pics[i]; });
  d.treasure.pic = pics[d.stations.length];
  return d;
}

module.exports = { withPictures, pictures };
