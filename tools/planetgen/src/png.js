// PNG encoding through pngjs: always 8-bit RGBA, so the game reads every texture the same way.
import { PNG } from 'pngjs';

export function encodeRgba(width, height, rgba) {
  const png = new PNG({ width, height, colorType: 6, inputColorType: 6, bitDepth: 8 });
  Buffer.from(rgba).copy(png.data);
  return PNG.sync.write(png, { colorType: 6, inputColorType: 6, bitDepth: 8, deflateLevel: 9 });
}

export function decodeRgba(buf) {
  const png = PNG.sync.read(buf);
  return { width: png.width, height: png.height, data: png.data };
}

export function solidFlag(width, height, rgb) {
  const data = Buffer.alloc(width * height * 4);
  const edge = rgb.map((c) => Math.round(c * 0.6));
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const border = x < 6 || y < 6 || x >= width - 6 || y >= height - 6;
      const c = border ? edge : rgb;
      data.set([c[0], c[1], c[2], 255], (y * width + x) * 4);
    }
  }
  return encodeRgba(width, height, data);
}
