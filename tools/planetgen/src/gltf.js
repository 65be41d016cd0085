// Minimal binary glTF 2.0 writer: one mesh, one node, one scene. Attributes POSITION, NORMAL,
// TEXCOORD_0 and TEXCOORD_1 (zeros: the game writes the owner index there at run time).
import { toLonLat } from './sphere.js';

export function writeGlb(name, positions, triangles, normals = positions.map((p) => { const r = Math.hypot(...p); return p.map((x) => x / r); })) {
  const n = positions.length;
  const pos = new Float32Array(n * 3);
  const nor = new Float32Array(n * 3);
  const uv0 = new Float32Array(n * 2);
  const uv1 = new Float32Array(n * 2);
  const min = [Infinity, Infinity, Infinity];
  const max = [-Infinity, -Infinity, -Infinity];
  positions.forEach((p, i) => {
    for (let k = 0; k < 3; k++) {
      pos[i * 3 + k] = p[k];
      nor[i * 3 + k] = normals[i][k];
      min[k] = Math.min(min[k], Math.fround(p[k]));
      max[k] = Math.max(max[k], Math.fround(p[k]));
    }
    const [lon, lat] = toLonLat(p);
    uv0[i * 2] = (lon + 180) / 360;
    uv0[i * 2 + 1] = (90 - lat) / 180;
  });
  const wide = n > 65535;
  const idx = wide ? new Uint32Array(triangles.length * 3) : new Uint16Array(triangles.length * 3);
  triangles.forEach((t, i) => idx.set(t, i * 3));
  const parts = [pos, nor, uv0, uv1, idx].map((a) => Buffer.from(a.buffer, a.byteOffset, a.byteLength));
  const views = [];
  let offset = 0;
  for (const [i, p] of parts.entries()) {
    views.push({ buffer: 0, byteOffset: offset, byteLength: p.length, target: i === 4 ? 34963 : 34962 });
    offset += p.length;
    offset += (4 - (offset % 4)) % 4;
  }
  const bin = Buffer.alloc(offset);
  parts.forEach((p, i) => p.copy(bin, views[i].byteOffset));
  const gltf = {
    asset: { version: '2.0', generator: 'globkins planetgen' },
    scene: 0,
    scenes: [{ nodes: [0] }],
    nodes: [{ name, mesh: 0 }],
    meshes: [{ name, primitives: [{ attributes: { POSITION: 0, NORMAL: 1, TEXCOORD_0: 2, TEXCOORD_1: 3 }, indices: 4, mode: 4 }] }],
    buffers: [{ byteLength: bin.length }],
    bufferViews: views,
    accessors: [
      { bufferView: 0, componentType: 5126, count: n, type: 'VEC3', min, max },
      { bufferView: 1, componentType: 5126, count: n, type: 'VEC3' },
      { bufferView: 2, componentType: 5126, count: n, type: 'VEC2' },
      { bufferView: 3, componentType: 5126, count: n, type: 'VEC2' },
      { bufferView: 4, componentType: wide ? 5125 : 5123, count: idx.length, type: 'SCALAR' },
    ],
  };
  let json = Buffer.from(JSON.stringify(gltf), 'utf8');
  json = Buffer.concat([json, Buffer.alloc((4 - (json.length % 4)) % 4, 0x20)]);
  const header = Buffer.alloc(12);
  header.writeUInt32LE(0x46546c67, 0);
  header.writeUInt32LE(2, 4);
  header.writeUInt32LE(12 + 8 + json.length + 8 + bin.length, 8);
  const chunk = (type, data) => {
    const h = Buffer.alloc(8);
    h.writeUInt32LE(data.length, 0);
    h.writeUInt32LE(type, 4);
    return Buffer.concat([h, data]);
  };
  return Buffer.concat([header, chunk(0x4e4f534a, json), chunk(0x004e4942, bin)]);
}

// Reads back what writeGlb wrote (used by the checks).
export function readGlb(buf) {
  if (buf.readUInt32LE(0) !== 0x46546c67) throw new Error('not a glb file');
  const jsonLen = buf.readUInt32LE(12);
  const gltf = JSON.parse(buf.subarray(20, 20 + jsonLen).toString('utf8'));
  const binStart = 20 + jsonLen + 8;
  const acc = (i) => {
    const a = gltf.accessors[i];
    const v = gltf.bufferViews[a.bufferView];
    const comps = { SCALAR: 1, VEC2: 2, VEC3: 3 }[a.type];
    const Type = { 5126: Float32Array, 5125: Uint32Array, 5123: Uint16Array }[a.componentType];
    const slice = buf.subarray(binStart + v.byteOffset, binStart + v.byteOffset + v.byteLength);
    const copy = Buffer.from(slice);
    return { data: new Type(copy.buffer, copy.byteOffset, a.count * comps), comps };
  };
  const prim = gltf.meshes[0].primitives[0];
  return {
    name: gltf.meshes[0].name,
    positions: acc(prim.attributes.POSITION).data,
    normals: acc(prim.attributes.NORMAL).data,
    uv1: acc(prim.attributes.TEXCOORD_1).data,
    indices: acc(prim.indices).data,
  };
}
