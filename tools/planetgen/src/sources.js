// Reading the source packages. Natural Earth marks three admin-1 columns as coming from another
// data set; they are dropped on load so nothing derived from them reaches the assets.
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { ringAreaKm2 } from './sphere.js';

export const DROPPED_COLUMNS = ['type_en', 'valid_from', 'valid_to'];
const KEPT_COLUMNS = ['adm1_code', 'name', 'name_en', 'adm0_a3', 'sov_a3', 'admin', 'iso_a2', 'region', 'latitude', 'longitude'];

export function sha256(file) {
  return crypto.createHash('sha256').update(fs.readFileSync(file)).digest('hex');
}

export function packageVersion(modulesDir, name) {
  return JSON.parse(fs.readFileSync(path.join(modulesDir, name, 'package.json'), 'utf8')).version;
}

// Polygons as lists of rings of [lon, lat]: ring 0 counter-clockwise, holes clockwise,
// longitude -180 folded onto +180 so the two sides of the date line share points.
function normalisePolygons(geometry) {
  const polys = geometry.type === 'Polygon' ? [geometry.coordinates] : geometry.type === 'MultiPolygon' ? geometry.coordinates : [];
  return polys.map((rings) =>
    rings.map((ring, i) => {
      const r = ring.map(([lon, lat]) => [lon <= -180 ? 180 : lon, lat]);
      const a = ringAreaKm2(r);
      return (i === 0) === a >= 0 ? r : r.slice().reverse();
    }),
  );
}

// Admin-1 units as plain records; input is a GeoJSON FeatureCollection.
export function readUnits(featureCollection) {
  const units = [];
  for (const f of featureCollection.features) {
    const props = { ...f.properties };
    for (const c of DROPPED_COLUMNS) delete props[c];
    const unit = {};
    for (const c of KEPT_COLUMNS) unit[c] = props[c] ?? '';
    unit.polygons = normalisePolygons(f.geometry);
    unit.areaKm2 = unit.polygons.reduce((s, p) => s + p.reduce((t, r, i) => t + (i === 0 ? 1 : -1) * Math.abs(ringAreaKm2(r)), 0), 0);
    units.push(unit);
  }
  units.sort((a, b) => (a.adm1_code < b.adm1_code ? -1 : a.adm1_code > b.adm1_code ? 1 : 0));
  for (let i = 1; i < units.length; i++) {
    if (units[i].adm1_code === units[i - 1].adm1_code) throw new Error(`duplicate admin-1 code ${units[i].adm1_code}`);
  }
  return units;
}
