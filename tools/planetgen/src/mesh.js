// Region fills: constrained Delaunay triangulation of the border loops in a gnomonic projection,
// with interior points so large faces do not sag far under the sphere.
import cdt2d from 'cdt2d';
import { gnomonic, normalize, cross, sub, dot, add } from './sphere.js';

export function regionFrame(loops, vecOf) {
  let c = [0, 0, 0];
  for (const loop of loops) for (const id of loop) c = add(c, vecOf(id));
  return gnomonic(c);
}

// Edges of the loops with even multiplicity removed (a slit both ways encloses nothing).
export function loopEdges(loops) {
  const seen = new Map();
  for (const loop of loops) {
    for (let i = 0; i < loop.length; i++) {
      const u = loop[i];
      const v = loop[(i + 1) % loop.length];
      const k = u < v ? `${u},${v}` : `${v},${u}`;
      seen.set(k, (seen.get(k) || 0) + 1);
    }
  }
  return [...seen.entries()].filter(([, n]) => n % 2 === 1).map(([k]) => k.split(',').map(Number)).sort((a, b) => a[0] - b[0] || a[1] - b[1]);
}

export function insideParity(p, segs) {
  let inside = false;
  for (const [a, b] of segs) {
    if (a[1] > p[1] !== b[1] > p[1]) {
      const x = a[0] + ((p[1] - a[1]) * (b[0] - a[0])) / (b[1] - a[1]);
      if (x > p[0]) inside = !inside;
    }
  }
  return inside;
}

export function distToSegs(p, segs) {
  let best = Infinity;
  for (const [a, b] of segs) {
    const dx = b[0] - a[0];
    const dy = b[1] - a[1];
    const l2 = dx * dx + dy * dy;
    let t = l2 > 0 ? ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / l2 : 0;
    t = Math.max(0, Math.min(1, t));
    const ex = a[0] + t * dx - p[0];
    const ey = a[1] + t * dy - p[1];
    best = Math.min(best, ex * ex + ey * ey);
  }
  return Math.sqrt(best);
}

function hexPoints(min, max, h) {
  const pts = [];
  const rowH = (h * Math.sqrt(3)) / 2;
  let row = 0;
  for (let y = Math.ceil(min[1] / rowH) * rowH; y <= max[1]; y += rowH, row++) {
    const off = (Math.round(y / rowH) & 1) * (h / 2);
    for (let x = Math.ceil((min[0] - off) / h) * h + off; x <= max[0]; x += h) pts.push([x, y]);
  }
  return pts;
}

function bounds(pts) {
  const min = [Infinity, Infinity];
  const max = [-Infinity, -Infinity];
  for (const p of pts) {
    min[0] = Math.min(min[0], p[0]);
    min[1] = Math.min(min[1], p[1]);
    max[0] = Math.max(max[0], p[0]);
    max[1] = Math.max(max[1], p[1]);
  }
  return { min, max };
}

// Splits a region's loops into pieces: each land loop with the holes that lie in it, so every
// piece fits one projection even when a region has islands far apart.
export function pieces(loops, vecOf, areaOf) {
  const outer = [];
  const holes = [];
  for (const l of loops) (areaOf(l) > 0 ? outer : holes).push(l);
  const out = outer.map((l) => ({ loops: [l], proj: regionFrame([l], vecOf) }));
  for (const h of holes) {
    const v = vecOf(h[0]);
    const home = out.find((p) => dot(v, p.proj.centre) > 0.1 && insideParity(p.proj.forward(v), loopSegs(p.loops[0], p.proj, vecOf)));
    if (home) home.loops.push(h);
  }
  for (const p of out) p.segs = p.loops.flatMap((l) => loopSegs(l, p.proj, vecOf));
  return out;
}

function loopSegs(loop, proj, vecOf) {
  const pts = loop.map((id) => proj.forward(vecOf(id)));
  return pts.map((p, i) => [p, pts[(i + 1) % pts.length]]);
}

// Triangulates a region. Returns unit-sphere positions and triangles wound counter-clockwise
// seen from outside.
export function triangulate(loops, vecOf, spacing, areaOf) {
  const parts = pieces(loops, vecOf, areaOf);
  const positions = [];
  const triangles = [];
  for (const part of parts) {
    const mesh = triangulatePiece(part, vecOf, spacing);
    const base = positions.length;
    positions.push(...mesh.positions);
    for (const t of mesh.triangles) triangles.push(t.map((i) => i + base));
  }
  return { positions, triangles, pieces: parts };
}

function triangulatePiece(part, vecOf, spacing) {
  const { proj, segs } = part;
  const edges = loopEdges(part.loops);
  const ids = [...new Set(edges.flat())].sort((a, b) => a - b);
  const index = new Map(ids.map((id, i) => [id, i]));
  const points = ids.map((id) => proj.forward(vecOf(id)));
  const { min, max } = bounds(points);
  const steiner = hexPoints(min, max, spacing).filter((p) => insideParity(p, segs) && distToSegs(p, segs) > 0.5 * spacing);
  const all = points.concat(steiner);
  const tris = cdt2d(
    all,
    edges.map(([u, v]) => [index.get(u), index.get(v)]),
    { exterior: false },
  );
  const positions = ids.map((id) => vecOf(id)).concat(steiner.map((p) => proj.inverse(p)));
  const triangles = tris
    .map(([a, b, c]) => {
      const n = cross(sub(positions[b], positions[a]), sub(positions[c], positions[a]));
      return dot(n, positions[a]) >= 0 ? [a, b, c] : [a, c, b];
    })
    .sort((x, y) => x[0] - y[0] || x[1] - y[1] || x[2] - y[2]);
  return { positions, triangles };
}

// Pole of inaccessibility of a loop set, searched on a coarse then a fine grid; returns the
// planar point and its distance to the nearest border.
export function middleOf(outlinePts, segs, spacing) {
  const { min, max } = bounds(outlinePts);
  const outline = outlinePts.map((p, i) => [p, outlinePts[(i + 1) % outlinePts.length]]);
  const score = (p) => (insideParity(p, outline) && insideParity(p, segs) ? distToSegs(p, segs) : -1);
  const span = Math.max(max[0] - min[0], max[1] - min[1]);
  let h = Math.max(span / 24, 1e-5);
  let best = [(min[0] + max[0]) / 2, (min[1] + max[1]) / 2];
  let bestD = score(best);
  for (const p of hexPoints(min, max, h).concat(outlinePts.map((q, i) => mid(q, outlinePts[(i + 2) % outlinePts.length])))) {
    const d = score(p);
    if (d > bestD) {
      bestD = d;
      best = p;
    }
  }
  for (let pass = 0; pass < 3; pass++) {
    const c = best;
    h /= 4;
    for (const p of hexPoints([c[0] - 4 * h, c[1] - 4 * h], [c[0] + 4 * h, c[1] + 4 * h], h)) {
      const d = score(p);
      if (d > bestD) {
        bestD = d;
        best = p;
      }
    }
  }
  return { point: best, clearance: bestD };
}

const mid = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];

// Ocean: an icosphere of the given radius.
export function icosphere(subdivisions, radius) {
  const t = (1 + Math.sqrt(5)) / 2;
  let verts = [
    [-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t], [0, -1, -t], [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1],
  ].map(normalize);
  let faces = [
    [0, 11, 5], [0, 5, 1], [0, 1, 7], [0, 7, 10], [0, 10, 11], [1, 5, 9], [5, 11, 4], [11, 10, 2], [10, 7, 6], [7, 1, 8],
    [3, 9, 4], [3, 4, 2], [3, 2, 6], [3, 6, 8], [3, 8, 9], [4, 9, 5], [2, 4, 11], [6, 2, 10], [8, 6, 7], [9, 8, 1],
  ];
  for (let s = 0; s < subdivisions; s++) {
    const cache = new Map();
    const midpoint = (a, b) => {
      const k = a < b ? `${a},${b}` : `${b},${a}`;
      if (!cache.has(k)) {
        verts.push(normalize(add(verts[a], verts[b])));
        cache.set(k, verts.length - 1);
      }
      return cache.get(k);
    };
    const next = [];
    for (const [a, b, c] of faces) {
      const ab = midpoint(a, b);
      const bc = midpoint(b, c);
      const ca = midpoint(c, a);
      next.push([a, ab, ca], [b, bc, ab], [c, ca, bc], [ab, bc, ca]);
    }
    faces = next;
  }
  faces = faces.map(([a, b, c]) => {
    const n = cross(sub(verts[b], verts[a]), sub(verts[c], verts[a]));
    return dot(n, verts[a]) >= 0 ? [a, b, c] : [a, c, b];
  });
  return { directions: verts, positions: verts.map((v) => v.map((x) => x * radius)), triangles: faces };
}
