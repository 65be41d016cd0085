// Grouping admin-1 units into regions. Run once with --regroup; the result is frozen in the
// configuration because region keys are save keys.
import { angle, normalize, toVec } from './sphere.js';

export function regionKeyFor(adm1Code) {
  const clean = adm1Code.toUpperCase().replace(/[^A-Z0-9-]/g, '');
  return `R_${clean}`;
}

// units: [{code, country, areaKm2, region, centre (unit vector)}]; borders: Map "a|b" -> length.
export function groupUnits(units, borders, { areaKm2, maxRegions, minUnitKm2 }) {
  const byCountry = new Map();
  for (const u of units) {
    if (!byCountry.has(u.country)) byCountry.set(u.country, []);
    byCountry.get(u.country).push(u);
  }
  const mapping = {};
  for (const country of [...byCountry.keys()].sort()) {
    const list = byCountry.get(country).slice().sort((a, b) => (a.code < b.code ? -1 : 1));
    const total = list.reduce((s, u) => s + u.areaKm2, 0);
    // units too small to show on their own never make a region by themselves
    const sizeable = list.filter((u) => u.areaKm2 >= minUnitKm2).length;
    const target = Math.max(1, Math.min(Math.round(Math.sqrt(total / areaKm2)), maxRegions, sizeable));
    let groups = list.map((u) => ({ units: [u], area: u.areaKm2, largest: u }));
    const groupOf = new Map(list.map((u, i) => [u.code, groups[i]]));
    const shared = (g, h) => {
      let s = 0;
      for (const a of g.units) for (const b of h.units) s += borders.get(a.code < b.code ? `${a.code}|${b.code}` : `${b.code}|${a.code}`) || 0;
      return s;
    };
    const centre = (g) => normalize(g.units.reduce((c, u) => [c[0] + u.centre[0] * u.areaKm2, c[1] + u.centre[1] * u.areaKm2, c[2] + u.centre[2] * u.areaKm2], [0, 0, 0]));
    while (groups.length > target) {
      groups.sort((a, b) => a.area - b.area || (a.largest.code < b.largest.code ? -1 : 1));
      const small = groups[0];
      let best = null;
      let bestScore = null;
      for (const g of groups.slice(1)) {
        const len = shared(small, g);
        const same = g.largest.region !== '' && g.largest.region === small.largest.region ? 1 : 0;
        const score = len > 0 ? [2, same, len] : [1, same, -angle(centre(small), centre(g))];
        if (!bestScore || score[0] > bestScore[0] || (score[0] === bestScore[0] && (score[1] > bestScore[1] || (score[1] === bestScore[1] && score[2] > bestScore[2])))) {
          best = g;
          bestScore = score;
        }
      }
      best.units.push(...small.units);
      best.area += small.area;
      if (small.largest.areaKm2 > best.largest.areaKm2) best.largest = small.largest;
      for (const u of small.units) groupOf.set(u.code, best);
      groups = groups.slice(1);
    }
    for (const g of groups) for (const u of g.units) mapping[u.code] = regionKeyFor(g.largest.code);
  }
  return Object.fromEntries(Object.entries(mapping).sort(([a], [b]) => (a < b ? -1 : 1)));
}

export function unitCentre(unit) {
  return toVec(+unit.longitude || 0, +unit.latitude || 0);
}
