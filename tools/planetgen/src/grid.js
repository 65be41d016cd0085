import { toVec, D2R } from './sphere.js';

// Snapping grid on the sphere: rows of equal latitude step, each row split into as many equal
// longitude steps as fit. Any two distinct grid points are at least one step apart, which is what
// keeps outline vertices far enough apart for the game's border matching.
export class SnapGrid {
  constructor(stepRadians) {
    this.rows = Math.round(Math.PI / stepRadians);
    this.latStep = 180 / this.rows;
    this.step = this.latStep * D2R;
    this.rowCounts = [];
    for (let r = 0; r <= this.rows; r++) {
      const lat = -90 + r * this.latStep;
      this.rowCounts.push(Math.max(1, Math.floor((360 * Math.cos(lat * D2R)) / this.latStep)));
    }
    this.stride = Math.max(...this.rowCounts);
    this._vec = new Map();
  }

  rowOf(lat) {
    return Math.min(this.rows, Math.max(0, Math.round((lat + 90) / this.latStep)));
  }

  idAt(row, col) {
    const n = this.rowCounts[row];
    return row * this.stride + (((col % n) + n) % n);
  }

  snap(lon, lat) {
    const row = this.rowOf(lat);
    const n = this.rowCounts[row];
    return this.idAt(row, Math.round(((lon + 180) / 360) * n));
  }

  lonLat(id) {
    const row = Math.floor(id / this.stride);
    const col = id % this.stride;
    const n = this.rowCounts[row];
    let lon = -180 + (col * 360) / n;
    if (lon <= -180) lon += 360;
    return [lon, -90 + row * this.latStep];
  }

  vec(id) {
    let v = this._vec.get(id);
    if (!v) {
      const [lon, lat] = this.lonLat(id);
      v = toVec(lon, lat);
      this._vec.set(id, v);
    }
    return v;
  }

  // The four grid points of the cell around a place, counter-clockwise seen from outside.
  cellAround(lon, lat) {
    const r0 = Math.min(this.rows - 2, Math.max(1, Math.floor((lat + 90) / this.latStep)));
    const col = (r) => ((lon + 180) / 360) * this.rowCounts[r];
    const a = Math.floor(col(r0));
    const b = Math.floor(col(r0 + 1));
    return [this.idAt(r0, a), this.idAt(r0, a + 1), this.idAt(r0 + 1, b + 1), this.idAt(r0 + 1, b)];
  }
}
