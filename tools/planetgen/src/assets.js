// Turns a built planet into the files the game loads. Every number is written with a fixed
// precision and every list in a fixed order, so a rebuild gives the same bytes.
import fs from 'node:fs';
import path from 'node:path';
import crypto from 'node:crypto';
import { writeGlb } from './gltf.js';
import { encodeRgba, decodeRgba, solidFlag } from './png.js';
import { edgeUsers } from './topology.js';
import { pointInRegion, UNDEFINED } from './build.js';
import { normalize, angle, toVec } from './sphere.js';

export const BINARY_MAGIC = 'GKCD';
export const BINARY_VERSION = 1;
const PALETTE = [
  [0xe8, 0x6a, 0x5c], [0x5c, 0xa8, 0xe8], [0x8c, 0xd0, 0x6a], [0xf2, 0xc1, 0x4e], [0xb5, 0x7e, 0xdc], [0x4e, 0xc9, 0xb9], [0xf0, 0x94, 0x3c], [0xe8, 0x7f, 0xb4],
];
const UNDEFINED_RGB = [0x80, 0x80, 0x80];
const f6 = (x) => Number(x.toFixed(6));
const v3 = (v) => v.map(f6);

// Greedy colouring of the country neighbourhood graph, most connected first.
export function countryColours(planet, countries, overrides) {
  const idx = new Map(countries.map((c, i) => [c.key, i]));
  const regionCountry = planet.regions.map((r) => idx.get(r.country));
  const nbr = countries.map(() => new Set());
  for (const list of edgeUsers(planet.regions).values()) {
    for (const a of list) for (const b of list) if (regionCountry[a] !== regionCountry[b]) nbr[regionCountry[a]].add(regionCountry[b]);
  }
  const order = countries.map((_, i) => i).sort((a, b) => nbr[b].size - nbr[a].size || (countries[a].key < countries[b].key ? -1 : 1));
  const colour = new Array(countries.length).fill(-1);
  const uses = new Array(PALETTE.length).fill(0);
  for (const i of order) {
    const taken = new Set([...nbr[i]].map((j) => colour[j]));
    let best = -1;
    for (let c = 0; c < PALETTE.length; c++) if (!taken.has(c) && (best < 0 || uses[c] < uses[best])) best = c;
    if (best < 0) best = 0;
    colour[i] = best;
    uses[best]++;
  }
  return countries.map((c, i) => {
    if (c.key === UNDEFINED) return UNDEFINED_RGB;
    if (overrides[c.key]) return overrides[c.key];
    return PALETTE[colour[i]];
  });
}

function capitalRegion(country, regions, capital) {
  if (!regions.length) return null;
  if (capital) {
    const v = toVec(capital.lon, capital.lat);
    const inside = regions.find((r) => pointInRegion(r, v));
    if (inside) return { region: inside, found: true };
    // coastal capitals can fall just outside the simplified coast: take the closest region
    const gap = (r) => Math.min(...r.fill.positions.map((p) => angle(p, v)));
    const near = regions.slice().sort((a, b) => gap(a) - gap(b))[0];
    return { region: near, found: true };
  }
  return { region: regions.slice().sort((a, b) => b.areaKm2 - a.areaKm2)[0], found: false };
}

export function writePlanet(planet, config, ctx) {
  const out = ctx.outDir;
  const planetDir = path.join(out, 'Planets', config.planet);
  fs.rmSync(planetDir, { recursive: true, force: true });
  const lod = path.join(planetDir, 'LOD0');
  fs.mkdirSync(path.join(lod, 'Borders'), { recursive: true });
  fs.mkdirSync(path.join(lod, 'Materials'), { recursive: true });
  fs.mkdirSync(path.join(planetDir, 'Flags'), { recursive: true });

  const countries = config.countries.map((c) => ({ ...c })).concat([{ key: UNDEFINED, name: UNDEFINED, adm0: [] }]);
  const colours = countryColours(planet, countries, config.colourOverrides || {});
  const report = { capitalsMissed: [], flagsGenerated: [] };
  let outlineCount = 0;
  let indexCount = 0;
  const outlineChunks = [];
  const indexChunks = [];
  const jsonCountries = [];
  const regionColours = [];
  countries.forEach((c, ci) => {
    const regions = planet.regions.filter((r) => r.country === c.key);
    if (c.key !== UNDEFINED && regions.length === 0) throw new Error(`country ${c.key} has no region`);
    const name = c.key === UNDEFINED ? UNDEFINED : ctx.names(c);
    const cap = c.key === UNDEFINED ? null : capitalRegion(c, regions, ctx.capital(c));
    if (cap && !cap.found) report.capitalsMissed.push(c.key);
    let middle = [0, 0, 0];
    for (const r of regions) middle = middle.map((x, k) => x + r.middle[k] * r.areaKm2);
    if (regions.length) {
      const mean = normalize(middle);
      middle = regions.slice().sort((a, b) => angle(a.middle, mean) - angle(b.middle, mean))[0].middle;
    }
    const flagKey = `Planets/${config.planet}/Flags/${c.key}`;
    const flagPng = ctx.flag(c);
    const rgb = colours[ci];
    fs.writeFileSync(path.join(planetDir, 'Flags', `${c.key}.png`), flagPng ? flagPng : solidFlag(250, 167, rgb));
    if (!flagPng) report.flagsGenerated.push(c.key);
    const jsonRegions = regions.map((r) => {
      const ri = planet.regions.indexOf(r);
      regionColours.push(rgb);
      const outline = { offset: outlineCount, count: r.outline.length };
      outlineChunks.push(r.outline);
      outlineCount += r.outline.length;
      const verts = planet.regionVertexIndices[ri];
      const vertices = { offset: indexCount, count: verts.length };
      indexChunks.push(verts);
      indexCount += verts.length;
      return {
        _regionKey: r.key,
        _regionName: r.name,
        _maxBuildingsLevel: config.maxBuildingLevel,
        _maxArmiesLevel: config.maxArmyLevel,
        _regionVertices: vertices,
        _outlineVertices: outline,
        _middlePosition: v3(r.middle),
        _buildings: config.buildings.map((b, bi) => ({
          _key: b.key,
          _level: 0,
          _modelKey: b.model,
          _transformData: { Position: v3(r.buildingPositions[bi]), Rotation: [0, 0, 0], Scale: [1, 1, 1] },
        })),
        _armies: config.armies.map((a, ai) => ({ _key: a, _level: r.armyLevels[ai] })),
      };
    });
    jsonCountries.push({
      _countryName: name,
      _countryKey: c.key,
      _capitalKey: cap ? cap.region.key : '',
      _countryFlag: flagKey,
      _color: [...rgb.map((x) => f6(x / 255)), 1],
      _middlePosition: v3(middle),
      _countryRegions: jsonRegions,
    });
  });

  const bin = Buffer.alloc(16 + outlineCount * 12 + indexCount * 4);
  bin.write(BINARY_MAGIC, 0, 'ascii');
  bin.writeUInt32LE(BINARY_VERSION, 4);
  bin.writeUInt32LE(outlineCount, 8);
  bin.writeUInt32LE(indexCount, 12);
  let off = 16;
  for (const list of outlineChunks) for (const p of list) for (const x of p) off = bin.writeFloatLE(x, off);
  for (const list of indexChunks) for (const i of list) off = bin.writeUInt32LE(i, off);
  const holder = {
    type: 'Tavrin.Gameplay.Countries.CountryHolder',
    formatVersion: 1,
    binary: 'CountriesData.bin',
    outlinePointCount: outlineCount,
    vertexIndexCount: indexCount,
    _countries: jsonCountries,
  };
  fs.writeFileSync(path.join(lod, 'CountriesData.bin'), bin);
  fs.writeFileSync(path.join(lod, 'CountriesData.json'), JSON.stringify(holder) + '\n');

  const palette = (list) => {
    const data = Buffer.alloc(list.length * 4);
    list.forEach((c, i) => data.set([c[0], c[1], c[2], 255], i * 4));
    return encodeRgba(list.length, 1, data);
  };
  fs.writeFileSync(path.join(lod, 'Materials', 'country_palette.png'), palette(colours));
  fs.writeFileSync(path.join(lod, 'Materials', 'regions_palette.png'), palette(regionColours));

  let fillTriangles = 0;
  for (const r of planet.regions) {
    fs.writeFileSync(path.join(lod, 'Borders', `${r.key}.glb`), writeGlb(r.key, r.fill.positions, r.fill.triangles));
    fillTriangles += r.fill.triangles.length;
  }
  fs.writeFileSync(path.join(lod, 'Planet.glb'), writeGlb('Planet', planet.ocean.positions, planet.ocean.triangles, planet.ocean.directions));
  let decorTriangles = 0;
  if (planet.decorMesh) {
    fs.writeFileSync(path.join(lod, 'Decor.glb'), writeGlb('Decor', planet.decorMesh.positions, planet.decorMesh.triangles));
    decorTriangles = planet.decorMesh.triangles.length;
  }

  const settings = path.join(out, 'CountrySettings');
  fs.mkdirSync(settings, { recursive: true });
  fs.writeFileSync(path.join(settings, 'CountryBlacklist.json'), JSON.stringify({ type: 'Tavrin.Gameplay.Countries.CountryBlacklist', _countryIdentifiers: config.blackList }, null, 2) + '\n');
  fs.writeFileSync(path.join(settings, 'CountryVoidList.json'), JSON.stringify({ type: 'Tavrin.Gameplay.Countries.CountryVoidList', _countryIdentifiers: config.voidList }, null, 2) + '\n');

  const stats = {
    countries: countries.length,
    regions: planet.regions.length,
    fillTriangles,
    decorTriangles,
    oceanTriangles: planet.ocean.triangles.length,
    outlinePoints: outlineCount,
  };
  if (ctx.credits) fs.writeFileSync(path.join(planetDir, 'CREDITS.md'), ctx.credits);
  const files = listFiles(planetDir).concat(listFiles(settings).map((f) => path.join('..', '..', 'CountrySettings', f)));
  const manifest = {
    planet: config.planet,
    sources: ctx.sources,
    thresholds: ctx.thresholds,
    stats,
    files: files.map((f) => ({ path: f, sha256: crypto.createHash('sha256').update(fs.readFileSync(path.join(planetDir, f))).digest('hex') })),
  };
  fs.writeFileSync(path.join(planetDir, 'manifest.json'), JSON.stringify(manifest, null, 1) + '\n');
  return { stats, report };
}

function listFiles(dir, base = dir) {
  const out = [];
  for (const e of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const p = path.join(dir, e.name);
    if (e.isDirectory()) out.push(...listFiles(p, base));
    else if (e.name !== 'manifest.json') out.push(path.relative(base, p));
  }
  return out;
}

export function reencodeFlag(buf) {
  const { width, height, data } = decodeRgba(buf);
  return encodeRgba(width, height, data);
}
