// Reads committed planet assets the way the game will: JSON holder, binary sidecar, glb meshes,
// palettes.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readGlb } from './gltf.js';
import { decodeRgba } from './png.js';
import { BINARY_MAGIC } from './assets.js';

export const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const PLANETS = [
  { name: 'Earth', root: path.join(REPO, 'assets') },
  { name: 'Fixture', root: path.join(REPO, 'tests', 'fixtures') },
];

export function loadPlanet({ name, root }) {
  const dir = path.join(root, 'Planets', name);
  const holder = JSON.parse(fs.readFileSync(path.join(dir, 'LOD0', 'CountriesData.json'), 'utf8'));
  const bin = fs.readFileSync(path.join(dir, 'LOD0', holder.binary));
  if (bin.toString('ascii', 0, 4) !== BINARY_MAGIC) throw new Error('bad sidecar magic');
  const points = bin.readUInt32LE(8);
  const indices = bin.readUInt32LE(12);
  const f = Float32Array.from({ length: points * 3 }, (_, i) => bin.readFloatLE(16 + i * 4));
  const u = Uint32Array.from({ length: indices }, (_, i) => bin.readUInt32LE(16 + points * 12 + i * 4));
  for (const c of holder._countries) {
    for (const r of c._countryRegions) {
      const o = r._outlineVertices;
      r.outline = [];
      for (let i = 0; i < o.count; i++) r.outline.push([f[(o.offset + i) * 3], f[(o.offset + i) * 3 + 1], f[(o.offset + i) * 3 + 2]]);
      r.vertices = Array.from(u.subarray(r._regionVertices.offset, r._regionVertices.offset + r._regionVertices.count));
    }
  }
  const levels = fs.readdirSync(dir).filter((d) => /^LOD\d+$/.test(d)).sort();
  const borders = Object.fromEntries(levels.map((l) => [l, fs.readdirSync(path.join(dir, l, 'Borders')).sort()]));
  const mesh = (level, file) => readGlb(fs.readFileSync(path.join(dir, level, file)));
  const png = (file) => decodeRgba(fs.readFileSync(path.join(dir, 'LOD0', 'Materials', file)));
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, 'manifest.json'), 'utf8'));
  const settings = (file) => JSON.parse(fs.readFileSync(path.join(root, 'CountrySettings', file), 'utf8'));
  return { dir, holder, countries: holder._countries, regions: holder._countries.flatMap((c) => c._countryRegions), levels, borders, mesh, png, manifest, settings, bufferSize: bin.length, expected: 16 + points * 12 + indices * 4 };
}
