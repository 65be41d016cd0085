// One shared topology for every region: vertices are snapping-grid points, a region is a list of
// closed loops of vertex ids (counter-clockwise around land seen from outside, clockwise around
// holes). A border shared by two regions is the same vertex sequence in both, so every edit below
// is made once for the whole planet and both sides stay identical.
import { cross, dot, sub, angle, arcsCross, toLonLat, normalize, gnomonic, planarArea } from './sphere.js';

const KEY_SHIFT = 2 ** 21;
export const edgeKey = (u, v) => (u < v ? u * KEY_SHIFT + v : v * KEY_SHIFT + u);

// Snaps a lon/lat ring to grid ids; the result is open (no repeated closing vertex).
export function snapRing(ring, grid) {
  const out = [];
  for (const [lon, lat] of ring) {
    const id = grid.snap(lon, lat);
    if (out.length === 0 || out[out.length - 1] !== id) out.push(id);
  }
  if (out.length > 1 && out[0] === out[out.length - 1]) out.pop();
  return out;
}

// Drops repeated vertices and there-and-back spikes; null when less than a triangle is left.
export function cleanLoop(loop) {
  let cur = loop.slice();
  let changed = true;
  while (changed && cur.length >= 3) {
    changed = false;
    const out = [];
    for (const id of cur) if (out.length === 0 || out[out.length - 1] !== id) out.push(id);
    while (out.length > 1 && out[0] === out[out.length - 1]) out.pop();
    for (let i = 0; out.length >= 3 && i < out.length; i++) {
      const n = out.length;
      if (out[(i + n - 1) % n] === out[(i + 1) % n]) {
        // a -> b -> a: remove b and one a
        const j = (i + 1) % n;
        const first = Math.max(i, j);
        const second = Math.min(i, j);
        out.splice(first, 1);
        out.splice(second, 1);
        changed = true;
        i = -1;
      }
    }
    if (out.length !== cur.length) changed = true;
    cur = out;
  }
  return cur.length >= 3 ? cur : null;
}

// Union of loops: directed edges that run both ways cancel (inner borders), the rest is chained
// back into loops. At a vertex with several ways out the walk takes the first edge clockwise from
// the way it came in, which keeps the land on its left and splits pinched loops apart.
export function unionLoops(loops, grid) {
  const count = new Map();
  const bump = (u, v, d) => {
    const k = `${u},${v}`;
    count.set(k, (count.get(k) || 0) + d);
  };
  for (const loop of loops) {
    for (let i = 0; i < loop.length; i++) {
      const u = loop[i];
      const v = loop[(i + 1) % loop.length];
      if (u === v) continue;
      bump(u, v, 1);
      bump(v, u, -1);
    }
  }
  const out = new Map();
  const keys = [...count.keys()].sort();
  for (const k of keys) {
    const c = count.get(k);
    if (c <= 0) continue;
    const [u, v] = k.split(',').map(Number);
    if (!out.has(u)) out.set(u, []);
    for (let i = 0; i < c; i++) out.get(u).push(v);
  }
  return chainLoops(out, grid);
}

function chainLoops(out, grid) {
  for (const list of out.values()) list.sort((a, b) => a - b);
  const starts = [...out.keys()].sort((a, b) => a - b);
  const loops = [];
  for (const s of starts) {
    while (out.get(s) && out.get(s).length > 0) {
      const loop = [s];
      let prev = s;
      let cur = out.get(s).shift();
      let guard = 0;
      while (cur !== s) {
        loop.push(cur);
        const next = pickNext(prev, cur, out.get(cur), grid);
        if (next === undefined) break;
        prev = cur;
        cur = next;
        if (++guard > 1e7) throw new Error('loop chaining does not terminate');
      }
      const clean = cleanLoop(loop);
      if (clean) loops.push(clean);
    }
  }
  return loops;
}

function pickNext(prev, cur, list, grid) {
  if (!list || list.length === 0) return undefined;
  if (list.length === 1) return list.shift();
  const n = grid.vec(cur);
  const back = sub(grid.vec(prev), n);
  let best = -1;
  let bestAngle = Infinity;
  for (let i = 0; i < list.length; i++) {
    const dir = sub(grid.vec(list[i]), n);
    let ccw = Math.atan2(dot(n, cross(back, dir)), dot(back, dir));
    let cw = -ccw;
    if (cw <= 1e-12) cw += 2 * Math.PI;
    if (cw < bestAngle) {
      bestAngle = cw;
      best = i;
    }
  }
  return list.splice(best, 1)[0];
}

// Every undirected edge of the planet with the regions using it.
export function edgeUsers(regions) {
  const users = new Map();
  regions.forEach((r, ri) => {
    for (const loop of r.loops) {
      for (let i = 0; i < loop.length; i++) {
        const k = edgeKey(loop[i], loop[(i + 1) % loop.length]);
        if (!users.has(k)) users.set(k, []);
        users.get(k).push(ri);
      }
    }
  });
  return users;
}

// Simplifies the shared chains of the planet (paths between junctions) once each, so both
// neighbours lose the same vertices. Returns the number of vertices removed.
export function simplifyShared(regions, grid, tolerance, maxSegment) {
  const users = edgeUsers(regions);
  const adj = new Map();
  for (const k of users.keys()) {
    const u = Math.floor(k / KEY_SHIFT);
    const v = k % KEY_SHIFT;
    if (!adj.has(u)) adj.set(u, []);
    if (!adj.has(v)) adj.set(v, []);
    adj.get(u).push(v);
    adj.get(v).push(u);
  }
  const sameUsers = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
  const isNode = (v) => {
    const n = adj.get(v);
    if (n.length !== 2) return true;
    const ua = users.get(edgeKey(v, n[0])).slice().sort((a, b) => a - b);
    const ub = users.get(edgeKey(v, n[1])).slice().sort((a, b) => a - b);
    return !sameUsers(ua, ub);
  };
  const nodes = new Set();
  const vertices = [...adj.keys()].sort((a, b) => a - b);
  for (const v of vertices) if (isNode(v)) nodes.add(v);
  const visited = new Set();
  const chains = [];
  const walk = (start, first) => {
    const chain = [start];
    let prev = start;
    let cur = first;
    visited.add(edgeKey(start, first));
    while (!nodes.has(cur)) {
      chain.push(cur);
      const n = adj.get(cur);
      const next = n[0] === prev ? n[1] : n[0];
      visited.add(edgeKey(cur, next));
      prev = cur;
      cur = next;
    }
    chain.push(cur);
    return chain;
  };
  for (const v of vertices) {
    if (!nodes.has(v)) continue;
    for (const w of adj.get(v).slice().sort((a, b) => a - b)) {
      if (!visited.has(edgeKey(v, w))) chains.push(walk(v, w));
    }
  }
  // Loops without any junction (islands of one region): anchor them at their smallest vertex.
  for (const v of vertices) {
    if (nodes.has(v)) continue;
    const w = adj.get(v)[0];
    if (visited.has(edgeKey(v, w))) continue;
    nodes.add(v);
    chains.push(walk(v, w));
  }
  const removed = new Set();
  const seenShort = new Set();
  for (const chain of chains) {
    const keep = new Array(chain.length).fill(false);
    keep[0] = keep[chain.length - 1] = true;
    const closed = chain[0] === chain[chain.length - 1];
    if (closed) {
      // a closed chain keeps at least a triangle
      let far = 1;
      let farD = -1;
      for (let i = 1; i < chain.length - 1; i++) {
        const d = angle(grid.vec(chain[0]), grid.vec(chain[i]));
        if (d > farD) {
          farD = d;
          far = i;
        }
      }
      keep[far] = true;
      dp(chain, 0, far, keep, grid, tolerance, maxSegment, true);
      dp(chain, far, chain.length - 1, keep, grid, tolerance, maxSegment, true);
    } else {
      dp(chain, 0, chain.length - 1, keep, grid, tolerance, maxSegment, false);
      const kept = keep.filter(Boolean).length;
      if (kept === 2 && chain.length > 2) {
        const k = edgeKey(chain[0], chain[chain.length - 1]);
        if (seenShort.has(k)) keep[farthestFromArc(chain, 0, chain.length - 1, grid)] = true;
        seenShort.add(k);
      }
    }
    for (let i = 1; i < chain.length - 1; i++) if (!keep[i]) removed.add(chain[i]);
  }
  for (const r of regions) {
    r.loops = r.loops.map((l) => cleanLoop(l.filter((id) => !removed.has(id)))).filter(Boolean);
  }
  return removed.size;
}

function farthestFromArc(chain, i0, i1, grid) {
  const a = grid.vec(chain[i0]);
  const b = grid.vec(chain[i1]);
  let nrm = cross(a, b);
  const nl = Math.hypot(...nrm);
  let best = i0 + 1;
  let bestD = -1;
  for (let i = i0 + 1; i < i1; i++) {
    const p = grid.vec(chain[i]);
    const d = nl > 1e-12 ? Math.abs(dot(p, nrm)) / nl : angle(a, p);
    if (d > bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

function dp(chain, i0, i1, keep, grid, tolerance, maxSegment, needsInner) {
  if (i1 - i0 < 2) return;
  const a = grid.vec(chain[i0]);
  const b = grid.vec(chain[i1]);
  const far = farthestFromArc(chain, i0, i1, grid);
  const nrm = cross(a, b);
  const nl = Math.hypot(...nrm);
  const dev = nl > 1e-12 ? Math.abs(dot(grid.vec(chain[far]), nrm)) / nl : Infinity;
  if (dev > tolerance || angle(a, b) > maxSegment || needsInner) {
    keep[far] = true;
    dp(chain, i0, far, keep, grid, tolerance, maxSegment, false);
    dp(chain, far, i1, keep, grid, tolerance, maxSegment, false);
  }
}

// Finds proper crossings between planet edges (spatial buckets of one degree).
export function findCrossings(regions, grid) {
  const users = edgeUsers(regions);
  const edges = [...users.keys()].sort((a, b) => a - b).map((k) => [Math.floor(k / KEY_SHIFT), k % KEY_SHIFT]);
  return crossingsOf(edges, (id) => grid.vec(id));
}

export function crossingsOf(edges, vecOf) {
  const buckets = new Map();
  edges.forEach(([u, v], ei) => {
    const [lu, pu] = toLonLat(vecOf(u));
    const [lv, pv] = toLonLat(vecOf(v));
    const p0 = Math.floor(Math.min(pu, pv));
    const p1 = Math.floor(Math.max(pu, pv));
    let l0 = Math.min(lu, lv);
    let l1 = Math.max(lu, lv);
    const ranges = l1 - l0 > 180 ? [[-180, l0], [l1, 180]] : [[l0, l1]];
    for (const [a, b] of ranges) {
      for (let p = p0; p <= p1; p++) {
        for (let l = Math.floor(a); l <= Math.floor(b); l++) {
          const k = p * 1000 + l;
          if (!buckets.has(k)) buckets.set(k, []);
          buckets.get(k).push(ei);
        }
      }
    }
  });
  const found = new Map();
  for (const list of buckets.values()) {
    for (let i = 0; i < list.length; i++) {
      for (let j = i + 1; j < list.length; j++) {
        const e1 = edges[list[i]];
        const e2 = edges[list[j]];
        if (e1[0] === e2[0] || e1[0] === e2[1] || e1[1] === e2[0] || e1[1] === e2[1]) continue;
        const key = Math.min(list[i], list[j]) * 1e7 + Math.max(list[i], list[j]);
        if (found.has(key)) continue;
        if (arcsCross(vecOf(e1[0]), vecOf(e1[1]), vecOf(e2[0]), vecOf(e2[1]))) found.set(key, [e1, e2]);
      }
    }
  }
  return [...found.keys()].sort((a, b) => a - b).map((k) => found.get(k));
}

function distToArc(p, a, b) {
  const n = normalize(cross(a, b));
  const off = Math.abs(dot(p, n));
  const t = dot(cross(n, a), p) >= 0 && dot(cross(b, n), p) >= 0;
  return t ? off : Math.min(angle(p, a), angle(p, b));
}

// Reroutes one edge of every crossing pair through the nearest end point of the other, until no
// edge crosses another. Both regions using an edge get the same new vertex.
export function repairCrossings(regions, grid, maxRounds = 60) {
  let total = 0;
  for (let round = 0; round < maxRounds; round++) {
    const crossings = findCrossings(regions, grid);
    if (crossings.length === 0) return total;
    const touched = new Set();
    const inserts = new Map();
    for (const [e1, e2] of crossings) {
      const k1 = edgeKey(...e1);
      const k2 = edgeKey(...e2);
      if (touched.has(k1) || touched.has(k2)) continue;
      const options = [];
      for (const w of e2) options.push([distToArc(grid.vec(w), grid.vec(e1[0]), grid.vec(e1[1])), k1, w]);
      for (const w of e1) options.push([distToArc(grid.vec(w), grid.vec(e2[0]), grid.vec(e2[1])), k2, w]);
      options.sort((x, y) => x[0] - y[0] || x[2] - y[2]);
      const [, k, w] = options[0];
      inserts.set(k, w);
      touched.add(k1);
      touched.add(k2);
      total++;
    }
    for (const r of regions) {
      r.loops = r.loops
        .map((loop) => {
          const out = [];
          for (let i = 0; i < loop.length; i++) {
            const u = loop[i];
            const v = loop[(i + 1) % loop.length];
            out.push(u);
            const w = inserts.get(edgeKey(u, v));
            if (w !== undefined) out.push(w);
          }
          return cleanLoop(out);
        })
        .filter(Boolean);
    }
  }
  const left = findCrossings(regions, grid).length;
  if (left > 0) throw new Error(`${left} crossing border segments are left after repair`);
  return total;
}

// Signed area of a loop in a tangent plane at its own centre (positive: counter-clockwise seen
// from outside).
export function loopArea(loop, vecOf) {
  let c = [0, 0, 0];
  for (const id of loop) {
    const v = vecOf(id);
    c = [c[0] + v[0], c[1] + v[1], c[2] + v[2]];
  }
  const proj = gnomonic(c);
  return planarArea(loop.map((id) => proj.forward(vecOf(id))));
}
