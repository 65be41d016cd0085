// Unit-sphere helpers. Axes: x = cos(lat) cos(lon), y = sin(lat), z = -cos(lat) sin(lon),
// so y is up and east runs to the right seen from outside.
export const D2R = Math.PI / 180;
export const EARTH_RADIUS_KM = 6371.0088;

export function toVec(lon, lat) {
  const l = lon * D2R;
  const p = lat * D2R;
  const c = Math.cos(p);
  return [c * Math.cos(l), Math.sin(p), -c * Math.sin(l)];
}

export function toLonLat(v) {
  const r = Math.hypot(v[0], v[1], v[2]);
  return [Math.atan2(-v[2], v[0]) / D2R, Math.asin(Math.max(-1, Math.min(1, v[1] / r))) / D2R];
}

export const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
export const cross = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
export const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
export const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
export const scale = (a, s) => [a[0] * s, a[1] * s, a[2] * s];
export const length = (a) => Math.hypot(a[0], a[1], a[2]);
export const dist = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
export function normalize(a) {
  const r = length(a);
  return [a[0] / r, a[1] / r, a[2] / r];
}
export const angle = (a, b) => Math.atan2(length(cross(a, b)), dot(a, b));

// Gnomonic projection about a unit centre: great circles map to straight lines, which keeps
// constrained triangulation edges on the border arcs.
export function gnomonic(centre) {
  const c = normalize(centre);
  const up = Math.abs(c[1]) > 0.9 ? [1, 0, 0] : [0, 1, 0];
  const e1 = normalize(cross(up, c));
  const e2 = cross(c, e1);
  return {
    centre: c,
    forward(v) {
      const d = dot(v, c);
      if (d <= 0.05) throw new Error('point too far from the projection centre');
      return [dot(v, e1) / d, dot(v, e2) / d];
    },
    inverse(p) {
      return normalize([c[0] + p[0] * e1[0] + p[1] * e2[0], c[1] + p[0] * e1[1] + p[1] * e2[1], c[2] + p[0] * e1[2] + p[1] * e2[2]]);
    },
  };
}

// Area of a lon/lat ring in km2 (positive when counter-clockwise seen from outside).
export function ringAreaKm2(ring) {
  let s = 0;
  for (let i = 0; i < ring.length - 1; i++) {
    const [l1, p1] = ring[i];
    const [l2, p2] = ring[i + 1];
    let dl = l2 - l1;
    if (dl > 180) dl -= 360;
    if (dl < -180) dl += 360;
    s += dl * D2R * (2 + Math.sin(p1 * D2R) + Math.sin(p2 * D2R));
  }
  return (-s / 2) * EARTH_RADIUS_KM * EARTH_RADIUS_KM;
}

// Signed area of a planar polygon.
export function planarArea(pts) {
  let s = 0;
  for (let i = 0, n = pts.length; i < n; i++) {
    const a = pts[i];
    const b = pts[(i + 1) % n];
    s += a[0] * b[1] - b[0] * a[1];
  }
  return s / 2;
}

// Proper crossing of two short great-circle arcs that share no end point.
export function arcsCross(a, b, c, d) {
  const n1 = cross(a, b);
  const n2 = cross(c, d);
  const sc = dot(n1, c);
  const sd = dot(n1, d);
  if (sc * sd >= 0) return false;
  const sa = dot(n2, a);
  const sb = dot(n2, b);
  if (sa * sb >= 0) return false;
  return dot(add(a, b), add(c, d)) > 0;
}

// Closest distance from the origin to a triangle: how deep its flat face dips under the sphere.
export function triangleMinRadius(a, b, c) {
  const p = closestPointOnTriangle([0, 0, 0], a, b, c);
  return length(p);
}

function closestPointOnTriangle(p, a, b, c) {
  const ab = sub(b, a);
  const ac = sub(c, a);
  const ap = sub(p, a);
  const d1 = dot(ab, ap);
  const d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const bp = sub(p, b);
  const d3 = dot(ab, bp);
  const d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return add(a, scale(ab, d1 / (d1 - d3)));
  const cp = sub(p, c);
  const d5 = dot(ab, cp);
  const d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return add(a, scale(ac, d2 / (d2 - d6)));
  const va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return add(b, scale(sub(c, b), (d4 - d3) / (d4 - d3 + (d5 - d6))));
  const denom = 1 / (va + vb + vc);
  return add(a, add(scale(ab, vb * denom), scale(ac, vc * denom)));
}
