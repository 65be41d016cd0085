// What the game's data test will check on the committed planets, run here on both of them.
import { describe, it, before } from 'node:test';
import assert from 'node:assert/strict';
import { PLANETS, loadPlanet } from '../src/assetReader.js';
import { crossingsOf } from '../src/topology.js';
import { minDistinctDistance, POINT_MERGE_SQUARED } from '../src/thresholds.js';
import { triangleMinRadius, dot, cross, sub, length } from '../src/sphere.js';

const ARMIES = ['infantry', 'armor', 'aviation'];
const TRIANGLE_BUDGET = 50000;

for (const spec of PLANETS) {
  describe(`${spec.name} planet`, () => {
    let p;
    before(() => {
      p = loadPlanet(spec);
    });

    it('has unique keys, region keys apart from country keys, and no country key inside another', () => {
      const ck = p.countries.map((c) => c._countryKey);
      const rk = p.regions.map((r) => r._regionKey);
      assert.equal(new Set(ck).size, ck.length);
      assert.equal(new Set(rk).size, rk.length);
      for (const k of rk) assert.ok(!ck.includes(k), k);
      // country lines are removed by a substring test on "<key>_<piece>"
      for (const a of ck) for (const b of ck) if (a !== b) assert.ok(!b.includes(a), `${a} is inside ${b}`);
    });

    it('has exactly one UNDEFINED country, without regions, first on the black list', () => {
      const undef = p.countries.filter((c) => c._countryKey === 'UNDEFINED' || c._countryName === 'UNDEFINED');
      assert.equal(undef.length, 1);
      assert.equal(undef[0]._countryKey, 'UNDEFINED');
      assert.equal(undef[0]._countryName, 'UNDEFINED');
      assert.equal(undef[0]._countryRegions.length, 0);
      assert.equal(undef[0]._capitalKey, '');
      const black = p.settings('CountryBlacklist.json');
      const voids = p.settings('CountryVoidList.json');
      assert.equal(black.type, 'Tavrin.Gameplay.Countries.CountryBlacklist');
      assert.equal(voids.type, 'Tavrin.Gameplay.Countries.CountryVoidList');
      assert.equal(black._countryIdentifiers[0], 'UNDEFINED');
      for (const v of voids._countryIdentifiers) assert.ok(black._countryIdentifiers.includes(v), v);
      for (const c of p.countries) if (c._countryKey !== 'UNDEFINED') assert.ok(c._countryRegions.length >= 1, c._countryKey);
    });

    it('gives every region its border mesh in every level, in the same order, and nothing else', () => {
      const want = p.regions.map((r) => `${r._regionKey}.glb`).sort();
      assert.ok(p.levels.includes('LOD0'));
      for (const level of p.levels) assert.deepEqual(p.borders[level], want);
    });

    it('has meshes with indices in range, outward winding and fills above the ocean', () => {
      const ocean = p.mesh('LOD0', 'Planet.glb');
      let oceanTop = 0;
      for (let i = 0; i < ocean.positions.length; i += 3) oceanTop = Math.max(oceanTop, Math.hypot(ocean.positions[i], ocean.positions[i + 1], ocean.positions[i + 2]));
      let triangles = ocean.indices.length / 3;
      const check = (m, name, deepest) => {
        const n = m.positions.length / 3;
        const at = (i) => [m.positions[i * 3], m.positions[i * 3 + 1], m.positions[i * 3 + 2]];
        for (let t = 0; t < m.indices.length; t += 3) {
          const [a, b, c] = [m.indices[t], m.indices[t + 1], m.indices[t + 2]];
          assert.ok(a < n && b < n && c < n, `${name}: index out of range`);
          const pa = at(a);
          const pb = at(b);
          const pc = at(c);
          const normal = cross(sub(pb, pa), sub(pc, pa));
          assert.ok(dot(normal, [pa[0] + pb[0] + pc[0], pa[1] + pb[1] + pc[1], pa[2] + pb[2] + pc[2]]) > 0, `${name}: inward triangle ${t / 3}`);
          if (deepest) assert.ok(triangleMinRadius(pa, pb, pc) > oceanTop, `${name}: triangle ${t / 3} dips under the ocean`);
        }
        for (const x of m.uv1) assert.equal(x, 0);
      };
      check(ocean, 'Planet', false);
      for (const r of p.regions) {
        const m = p.mesh('LOD0', `Borders/${r._regionKey}.glb`);
        assert.equal(m.name, r._regionKey);
        assert.ok(m.indices.length > 0, r._regionKey);
        check(m, r._regionKey, true);
        triangles += m.indices.length / 3;
      }
      if (p.manifest.stats.decorTriangles) {
        const decor = p.mesh('LOD0', 'Decor.glb');
        check(decor, 'Decor', true);
        triangles += decor.indices.length / 3;
      }
      assert.ok(triangles < TRIANGLE_BUDGET, `${triangles} triangles`);
      for (const r of p.regions) for (const i of r.vertices) assert.ok(i < ocean.positions.length / 3, r._regionKey);
    });

    it('has finite middle positions on the sphere, buildings near them and three armies in order', () => {
      const onSphere = (v, what) => {
        assert.ok(v.every(Number.isFinite), what);
        assert.ok(Math.abs(length(v) - 1) < 1e-4, what);
      };
      for (const c of p.countries) {
        assert.ok(c._middlePosition.every(Number.isFinite), c._countryKey);
        if (c._countryRegions.length) onSphere(c._middlePosition, c._countryKey);
      }
      for (const r of p.regions) {
        onSphere(r._middlePosition, r._regionKey);
        assert.deepEqual(r._armies.map((a) => a._key), ARMIES);
        for (const a of r._armies) assert.ok(Number.isInteger(a._level) && a._level >= 1 && a._level <= r._maxArmiesLevel);
        assert.deepEqual(r._buildings.map((b) => [b._key, b._modelKey, b._level]), [['city', 'city', 0], ['factory', 'factory', 0]]);
        const [city, factory] = r._buildings.map((b) => b._transformData.Position);
        onSphere(city, r._regionKey);
        assert.ok(length(sub(city, factory)) > 0 && length(sub(city, r._middlePosition)) > 0, r._regionKey);
        for (const b of r._buildings) {
          assert.deepEqual(b._transformData.Rotation, [0, 0, 0]);
          assert.deepEqual(b._transformData.Scale, [1, 1, 1]);
        }
      }
    });

    it('keeps outline vertices far enough apart for the border matching', () => {
      const t = p.manifest.thresholds;
      const merge = Math.sqrt(POINT_MERGE_SQUARED);
      assert.ok(t.countryDistanceThreshold > 0);
      for (const r of p.regions) {
        assert.ok(r.outline.length >= 3, r._regionKey);
        for (let i = 0; i < r.outline.length; i++) {
          const d = length(sub(r.outline[i], r.outline[(i + 1) % r.outline.length]));
          assert.ok(d > t.countryDistanceThreshold && d > merge, `${r._regionKey}: segment ${i} is ${d}`);
        }
      }
      // distinct points of any two regions (any country may come to own both)
      const closest = minDistinctDistance(p.regions.flatMap((r) => r.outline));
      assert.ok(closest > 2 * t.countryDistanceThreshold * 0.999 && closest > merge, `closest distinct outline vertices ${closest}`);
    });

    it('has no crossing outline segments', () => {
      const ids = new Map();
      const points = [];
      const id = (v) => {
        const k = v.join(',');
        if (!ids.has(k)) {
          ids.set(k, points.length);
          points.push(v);
        }
        return ids.get(k);
      };
      const edges = new Map();
      for (const r of p.regions) {
        for (let i = 0; i < r.outline.length; i++) {
          const a = id(r.outline[i]);
          const b = id(r.outline[(i + 1) % r.outline.length]);
          edges.set(a < b ? `${a},${b}` : `${b},${a}`, [a, b]);
        }
      }
      assert.deepEqual(crossingsOf([...edges.values()], (i) => points[i]), []);
    });

    it('keeps a line for every country once shared borders are dropped', () => {
      for (const c of p.countries) {
        if (!c._countryRegions.length) continue;
        const count = new Map();
        for (const r of c._countryRegions) {
          for (let i = 0; i < r.outline.length; i++) {
            const a = r.outline[i].join(',');
            const b = r.outline[(i + 1) % r.outline.length].join(',');
            const k = a < b ? `${a}|${b}` : `${b}|${a}`;
            count.set(k, (count.get(k) || 0) + 1);
          }
        }
        assert.ok([...count.values()].some((n) => n !== 2), c._countryKey);
      }
    });

    it('has palettes with one texel per country and per region, in order', () => {
      const pal = p.png('country_palette.png');
      assert.equal(pal.width, p.countries.length);
      assert.equal(pal.height, 1);
      p.countries.forEach((c, i) => {
        assert.deepEqual([...pal.data.subarray(i * 4, i * 4 + 4)], c._color.map((x) => Math.round(x * 255)), c._countryKey);
      });
      const reg = p.png('regions_palette.png');
      assert.equal(reg.width, p.regions.length);
      assert.equal(reg.height, 1);
    });

    it('puts every capital in its own country', () => {
      for (const c of p.countries) {
        if (c._countryKey === 'UNDEFINED') continue;
        assert.ok(c._countryRegions.some((r) => r._regionKey === c._capitalKey), c._countryKey);
      }
    });

    it('holds a sidecar of exactly the announced size', () => {
      assert.equal(p.bufferSize, p.expected);
    });
  });
}
