// Distances the game's outline merging uses, derived from the built outlines. Region outlines
// are compared as raw radius-1 points, so these are in mesh units.
import { dist } from './sphere.js';

export const POINT_MERGE_SQUARED = 0.00001;
const round = (x) => Number(x.toPrecision(4));

export function outlineMeasures(outlines) {
  let minSeg = Infinity;
  let maxSeg = 0;
  for (const o of outlines) {
    for (let i = 0; i < o.length; i++) {
      const d = dist(o[i], o[(i + 1) % o.length]);
      minSeg = Math.min(minSeg, d);
      maxSeg = Math.max(maxSeg, d);
    }
  }
  return { minSeg, maxSeg, minVertex: minDistinctDistance(outlines.flat()) };
}

// Closest pair of distinct points (points closer than 1e-9 count as the same vertex).
export function minDistinctDistance(points, cell = 0.01) {
  if (points.length < 3000) {
    let best = Infinity;
    for (let i = 0; i < points.length; i++) for (let j = i + 1; j < points.length; j++) {
      const d = dist(points[i], points[j]);
      if (d > 1e-9 && d < best) best = d;
    }
    return best;
  }
  const buckets = new Map();
  const key = (x, y, z) => `${x},${y},${z}`;
  let best = Infinity;
  for (const p of points) {
    const c = p.map((x) => Math.floor(x / cell));
    for (let dx = -1; dx <= 1; dx++) for (let dy = -1; dy <= 1; dy++) for (let dz = -1; dz <= 1; dz++) {
      const list = buckets.get(key(c[0] + dx, c[1] + dy, c[2] + dz));
      if (!list) continue;
      for (const q of list) {
        const d = dist(p, q);
        if (d > 1e-9 && d < best) best = d;
      }
    }
    const k = key(...c);
    if (!buckets.has(k)) buckets.set(k, []);
    buckets.get(k).push(p);
  }
  return best;
}

// The country threshold sits at half the closest distinct vertex distance: twin vertices of two
// neighbours (distance 0) match, any other pair does not. The jump limit lets the merge walk
// step over one ordinary segment and a half, no more.
export function thresholdsFor(planet) {
  const m = outlineMeasures(planet.regions.map((r) => r.outline));
  return {
    countryDistanceThreshold: round(m.minVertex / 2),
    lengthThreshold: round((1.5 * m.maxSeg) ** 2),
    minOutlineSegment: round(m.minSeg),
    maxOutlineSegment: round(m.maxSeg),
    minVertexDistance: round(m.minVertex),
    pointMergeDistance: round(Math.sqrt(POINT_MERGE_SQUARED)),
  };
}
