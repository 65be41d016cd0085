// One-off: turns Natural Earth populated places (as shipped in Debian's python3-geopandas,
// datasets/naturalearth_cities) into the committed table config/ne-cities.json.
//   node extract-cities.js /usr/lib/python3/dist-packages/geopandas/datasets/naturalearth_cities
import fs from 'node:fs';
import path from 'node:path';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node extract-cities.js <naturalearth_cities folder>');
  process.exit(2);
}
const dbf = fs.readFileSync(path.join(dir, 'naturalearth_cities.dbf'));
const shp = fs.readFileSync(path.join(dir, 'naturalearth_cities.shp'));
const records = dbf.readUInt32LE(4);
const headerLen = dbf.readUInt16LE(8);
const recordLen = dbf.readUInt16LE(10);
const fields = [];
for (let off = 32; dbf[off] !== 0x0d; off += 32) {
  fields.push({ name: dbf.toString('latin1', off, off + 11).replace(/\0.*$/, ''), len: dbf[off + 16] });
}
const names = [];
for (let r = 0; r < records; r++) {
  let off = headerLen + r * recordLen + 1;
  const row = {};
  for (const f of fields) {
    row[f.name] = dbf.toString('latin1', off, off + f.len).trim();
    off += f.len;
  }
  names.push(row.name);
}
const points = [];
for (let off = 100; off < shp.length; ) {
  const len = shp.readUInt32BE(off + 4) * 2;
  const type = shp.readInt32LE(off + 8);
  if (type === 1) points.push([shp.readDoubleLE(off + 12), shp.readDoubleLE(off + 20)]);
  else points.push(null);
  off += 8 + len;
}
if (points.length !== names.length) throw new Error('record counts differ');
const rows = names.map((name, i) => ({ name, lon: +points[i][0].toFixed(5), lat: +points[i][1].toFixed(5) })).sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : a.lon - b.lon));
const out = { source: 'Natural Earth populated places (naturalearth_cities, Debian python3-geopandas 0.12.2, ISO-8859-1 names)', cities: rows };
fs.writeFileSync(new URL('./config/ne-cities.json', import.meta.url), JSON.stringify(out, null, 1) + '\n');
console.log(`${rows.length} places`);
