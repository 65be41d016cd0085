// The geometry steps on small hand-made cases.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { toVec, toLonLat, ringAreaKm2 } from '../src/sphere.js';
import { SnapGrid } from '../src/grid.js';
import { cleanLoop, unionLoops, repairCrossings, findCrossings } from '../src/topology.js';
import { minDistinctDistance } from '../src/thresholds.js';
import { readUnits, DROPPED_COLUMNS } from '../src/sources.js';
import { run } from '../index.js';
import { REPO } from '../src/assetReader.js';

const close = (a, b) => a.forEach((x, i) => assert.ok(Math.abs(x - b[i]) < 1e-12, `${a} vs ${b}`));

describe('axes', () => {
  it('puts lon/lat where the game expects them', () => {
    const table = [
      [[0, 0], [1, 0, 0]],
      [[90, 0], [0, 0, -1]],
      [[-90, 0], [0, 0, 1]],
      [[0, 90], [0, 1, 0]],
      [[180, 0], [-1, 0, 0]],
    ];
    for (const [[lon, lat], v] of table) close(toVec(lon, lat), v);
    close(toLonLat(toVec(37, -12)), [37, -12]);
  });

  it('has east on the right seen from outside', () => {
    // standing outside at lon 0 looking at the origin with y up, right is forward x up
    const right = [0, 0, -1];
    const east = toVec(1, 0).map((x, i) => x - toVec(0, 0)[i]);
    assert.ok(east[2] < 0 && Math.sign(east[2]) === Math.sign(right[2]));
  });

  it('signs ring areas counter-clockwise positive', () => {
    assert.ok(ringAreaKm2([[0, 0], [1, 0], [1, 1], [0, 1], [0, 0]]) > 0);
    assert.ok(ringAreaKm2([[0, 0], [0, 1], [1, 1], [1, 0], [0, 0]]) < 0);
  });
});

describe('snapping grid', () => {
  it('keeps distinct grid points at least one step apart, also near the poles', () => {
    const grid = new SnapGrid(0.004);
    const pts = [];
    for (const lat of [0, 45, 80, 89.5]) for (let lon = 170; lon < 190; lon += 0.05) pts.push(grid.vec(grid.snap(lon > 180 ? lon - 360 : lon, lat + (lon % 0.3))));
    assert.ok(minDistinctDistance(pts) >= 0.004 * 0.999);
    assert.equal(grid.snap(-180, 10), grid.snap(180, 10));
  });
});

describe('topology', () => {
  const grid = new SnapGrid(0.004);
  it('removes repeats and there-and-back spikes, and drops what is less than a triangle', () => {
    const table = [
      [[1, 2, 3, 4], [1, 2, 3, 4]],
      [[1, 2, 2, 3, 4, 1], [1, 2, 3, 4]],
      [[1, 2, 9, 2, 3, 4], [1, 2, 3, 4]],
      [[1, 2, 1], null],
      [[5, 6, 7, 6, 5], null],
    ];
    for (const [input, want] of table) assert.deepEqual(cleanLoop(input), want, JSON.stringify(input));
  });

  it('merges two neighbouring squares into one loop without their shared side', () => {
    const id = (r, c) => grid.idAt(r, c);
    const a = [id(500, 10), id(500, 11), id(501, 11), id(501, 10)];
    const b = [id(500, 11), id(500, 12), id(501, 12), id(501, 11)];
    const loops = unionLoops([a, b], grid);
    assert.equal(loops.length, 1);
    assert.equal(loops[0].length, 6);
    assert.ok(!loops[0].some((v, i) => (v === id(500, 11) && loops[0][(i + 1) % 6] === id(501, 11)) || (v === id(501, 11) && loops[0][(i + 1) % 6] === id(500, 11))));
  });

  it('reroutes crossing borders of two regions until none cross', () => {
    const g = (lon, lat) => grid.snap(lon, lat);
    const a = { loops: [[g(0, 0), g(2, 0), g(2, 2), g(0, 2)]] };
    const b = { loops: [[g(1.9, 1), g(4, 1), g(4, 3), g(1.9, 3)].map((x, i) => (i === 0 ? g(1.5, 1) : x))] };
    assert.ok(findCrossings([a, b], grid).length > 0);
    repairCrossings([a, b], grid);
    assert.equal(findCrossings([a, b], grid).length, 0);
  });
});

describe('sources', () => {
  it('drops the columns that come from another data set', () => {
    const fc = { features: [{ properties: { adm1_code: 'X-1', name: 'X', type_en: 'Province', valid_from: '1', valid_to: '2' }, geometry: { type: 'Polygon', coordinates: [[[0, 0], [1, 0], [1, 1], [0, 0]]] } }] };
    const [u] = readUnits(fc);
    for (const c of DROPPED_COLUMNS) assert.ok(!(c in u), c);
    assert.ok(u.areaKm2 > 0);
  });

  it('rejects two units with the same code', () => {
    const f = { properties: { adm1_code: 'X-1' }, geometry: { type: 'Polygon', coordinates: [[[0, 0], [1, 0], [1, 1], [0, 0]]] } };
    assert.throws(() => readUnits({ features: [f, f] }), /duplicate admin-1 code X-1/);
  });
});

describe('rebuild', () => {
  it('rebuilds the committed fixture planet byte for byte', () => {
    const out = fs.mkdtempSync(path.join(os.tmpdir(), 'planetgen-'));
    try {
      run('fixture', { outDir: out, log: () => {} });
      const committed = path.join(REPO, 'tests', 'fixtures');
      const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? walk(path.join(d, e.name)) : [path.join(d, e.name)]));
      const files = walk(out).map((f) => path.relative(out, f)).sort();
      assert.deepEqual(files, walk(committed).map((f) => path.relative(committed, f)).sort());
      for (const f of files) assert.ok(fs.readFileSync(path.join(out, f)).equals(fs.readFileSync(path.join(committed, f))), f);
    } finally {
      fs.rmSync(out, { recursive: true, force: true });
    }
  });
});
