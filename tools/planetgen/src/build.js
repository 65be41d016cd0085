// The planet pipeline: units -> countries -> regions -> one shared topology -> meshes and data.
import { SnapGrid } from './grid.js';
import { snapRing, unionLoops, simplifyShared, repairCrossings, loopArea, edgeKey } from './topology.js';
import { triangulate, middleOf, icosphere, insideParity } from './mesh.js';
import { groupUnits, unitCentre } from './grouping.js';
import { angle, toLonLat } from './sphere.js';

export const UNDEFINED = 'UNDEFINED';

function countryOfUnit(unit, config, adm0ToCountry) {
  const pov = config.pointOfView || {};
  if (pov.units && pov.units[unit.adm1_code]) return pov.units[unit.adm1_code].country;
  if (pov.adm0 && pov.adm0[unit.adm0_a3]) return pov.adm0[unit.adm0_a3].country;
  return adm0ToCountry.get(unit.adm0_a3);
}

export function assignUnits(units, config) {
  const adm0ToCountry = new Map();
  for (const c of config.countries) for (const a of c.adm0) adm0ToCountry.set(a, c.key);
  for (const a of config.decor || []) adm0ToCountry.set(a, '#decor');
  for (const a of config.dropped || []) adm0ToCountry.set(a, '#dropped');
  const missing = new Set();
  for (const u of units) {
    u.country = countryOfUnit(u, config, adm0ToCountry);
    if (u.country === undefined) missing.add(u.adm0_a3);
  }
  if (missing.size) throw new Error(`admin-0 units without a country in the configuration: ${[...missing].sort().join(' ')}`);
  return units.filter((u) => u.country !== '#dropped');
}

function snapUnits(units, grid) {
  for (const u of units) {
    u.loops = [];
    for (const poly of u.polygons) for (const ring of poly) {
      const s = snapRing(ring, grid);
      if (s.length >= 3) u.loops.push(s);
    }
  }
}

// Border length between units of one country, from their snapped edges.
function unitBorders(units, grid) {
  const owner = new Map();
  const borders = new Map();
  for (const u of units) {
    if (u.country.startsWith('#')) continue;
    for (const loop of u.loops) for (let i = 0; i < loop.length; i++) {
      const a = loop[i];
      const b = loop[(i + 1) % loop.length];
      const k = edgeKey(a, b);
      const other = owner.get(k);
      if (other && other !== u && other.country === u.country) {
        const pair = other.adm1_code < u.adm1_code ? `${other.adm1_code}|${u.adm1_code}` : `${u.adm1_code}|${other.adm1_code}`;
        borders.set(pair, (borders.get(pair) || 0) + angle(grid.vec(a), grid.vec(b)));
      } else owner.set(k, u);
    }
  }
  return borders;
}

export function regroup(units, config) {
  const grid = new SnapGrid(config.gridStepRadians);
  const live = assignUnits(units, config).filter((u) => !u.country.startsWith('#'));
  snapUnits(live, grid);
  const borders = unitBorders(live, grid);
  return groupUnits(
    live.map((u) => ({ code: u.adm1_code, country: u.country, areaKm2: u.areaKm2, region: u.region || '', centre: unitCentre(u) })),
    borders,
    { areaKm2: config.regionAreaKm2, maxRegions: config.maxRegionsPerCountry, minUnitKm2: config.minRegionUnitKm2 },
  );
}

function regionName(regionUnits, allGroups, config, key) {
  if (config.regionNames && config.regionNames[key]) return config.regionNames[key];
  const largest = regionUnits.slice().sort((a, b) => b.areaKm2 - a.areaKm2 || (a.adm1_code < b.adm1_code ? -1 : 1))[0];
  const ne = largest.region || '';
  if (ne && regionUnits.every((u) => u.region === ne) && allGroups.filter((g) => g.some((u) => u.region === ne)).length === 1) return ne;
  return largest.name_en || largest.name;
}

export function buildPlanet(units, config, log = () => {}) {
  const grid = new SnapGrid(config.gridStepRadians);
  const live = assignUnits(units, config);
  snapUnits(live, grid);
  const map = config.regionMap;
  const countryIndex = new Map(config.countries.map((c, i) => [c.key, i]));
  const regionsByKey = new Map();
  const decorLoops = [];
  for (const u of live) {
    if (u.country === '#decor') {
      decorLoops.push(...u.loops);
      continue;
    }
    const key = map[u.adm1_code];
    if (!key) throw new Error(`admin-1 unit ${u.adm1_code} (${u.name}) has no region key; run with --regroup to extend the mapping`);
    if (!regionsByKey.has(key)) regionsByKey.set(key, { key, country: u.country, units: [] });
    const r = regionsByKey.get(key);
    if (r.country !== u.country) throw new Error(`region ${key} spans ${r.country} and ${u.country}`);
    r.units.push(u);
  }
  const countryKeys = new Set(config.countries.map((c) => c.key));
  for (const r of regionsByKey.values()) if (!countryKeys.has(r.country)) throw new Error(`region ${r.key} belongs to unknown country ${r.country}`);
  const regions = [...regionsByKey.values()].sort((a, b) => countryIndex.get(a.country) - countryIndex.get(b.country) || (a.key < b.key ? -1 : 1));
  for (const r of regions) r.loops = unionLoops(r.units.flatMap((u) => u.loops), grid);

  // Regions smaller than a grid cell get the cell around their largest unit.
  const used = new Set();
  for (const r of regions) for (const l of r.loops) for (const id of l) used.add(id);
  for (const l of decorLoops) for (const id of l) used.add(id);
  const rescued = [];
  for (const r of regions) {
    if (r.loops.length) continue;
    const big = r.units.slice().sort((a, b) => b.areaKm2 - a.areaKm2)[0];
    const [lon, lat] = toLonLat(unitCentre(big));
    const cell = grid.cellAround(lon, lat);
    if (cell.some((id) => used.has(id))) throw new Error(`region ${r.key} is smaller than a grid cell and too close to other land; merge it in the configuration`);
    cell.forEach((id) => used.add(id));
    r.loops = [cell];
    rescued.push(r.key);
  }
  const decor = { key: '#decor', loops: unionLoops(decorLoops, grid) };
  const everything = regions.concat([decor]);
  const removed = simplifyShared(everything, grid, config.simplifyToleranceRadians, config.maxSegmentRadians);
  const repairs = repairCrossings(everything, grid);
  const empty = regions.filter((r) => r.loops.length === 0).map((r) => r.key);
  if (empty.length) throw new Error(`regions without land after simplification: ${empty.join(' ')}`);
  log(`topology: ${regions.length} regions, ${removed} vertices simplified away, ${repairs} crossings rerouted, ${rescued.length} regions given one grid cell`);

  const vecOf = (id) => grid.vec(id);
  const areaOf = (l) => loopArea(l, vecOf);
  const groupsByCountry = new Map();
  for (const r of regions) {
    if (!groupsByCountry.has(r.country)) groupsByCountry.set(r.country, []);
    groupsByCountry.get(r.country).push(r.units);
  }
  for (const r of regions) {
    let best = null;
    let bestA = -Infinity;
    for (const l of r.loops) {
      const a = loopArea(l, vecOf);
      if (a > bestA) {
        bestA = a;
        best = l;
      }
    }
    r.outline = best.map(vecOf);
    const fill = triangulate(r.loops, vecOf, config.interiorSpacingRadians, areaOf);
    r.fill = fill;
    const piece = fill.pieces.find((p) => p.loops[0] === best);
    if (!piece) throw new Error(`region ${r.key} has no land loop (largest loop area ${bestA})`);
    const outlinePts = best.map((id) => piece.proj.forward(vecOf(id)));
    const m = middleOf(outlinePts, piece.segs, config.interiorSpacingRadians);
    const proj = piece.proj;
    r.middle = proj.inverse(m.point);
    const reach = Math.min(m.clearance * 0.45, 0.02);
    const at = (deg) => proj.inverse([m.point[0] + reach * Math.cos(deg * (Math.PI / 180)), m.point[1] + reach * Math.sin(deg * (Math.PI / 180))]);
    r.buildingPositions = [at(30), at(210)];
    r.areaKm2 = r.units.reduce((s, u) => s + u.areaKm2, 0);
    r.name = regionName(r.units, groupsByCountry.get(r.country), config, r.key);
    r.armyLevels = armyLevels(r.areaKm2, config.armies.length);
  }
  const decorMesh = decor.loops.length ? triangulateDecor(decor.loops, vecOf, config.interiorSpacingRadians) : null;
  const ocean = icosphere(config.oceanSubdivisions, config.oceanRadius);
  return { grid, regions, decorMesh, ocean, regionVertexIndices: oceanVerticesByRegion(ocean, regions) };
}

// Antarctica: land loops round the pole, each projected about its own centre.
function triangulateDecor(loops, vecOf, spacing) {
  return triangulate(loops, vecOf, spacing, (l) => loopArea(l, vecOf));
}

function armyLevels(areaKm2, count) {
  const base = Math.max(1, Math.min(5, 1 + Math.floor(Math.log2(Math.max(1, areaKm2 / 15000)))));
  return Array.from({ length: count }, (_, i) => Math.max(1, base - i));
}

// Planet-mesh vertices that lie inside each region.
function oceanVerticesByRegion(ocean, regions) {
  return regions.map((r) => {
    const out = [];
    ocean.directions.forEach((d, vi) => {
      if (pointInRegion(r, d)) out.push(vi);
    });
    return out;
  });
}

export function pointInRegion(region, v) {
  return region.fill.pieces.some((p) => {
    const c = p.proj.centre;
    if (v[0] * c[0] + v[1] * c[1] + v[2] * c[2] < 0.2) return false;
    return insideParity(p.proj.forward(v), p.segs);
  });
}
