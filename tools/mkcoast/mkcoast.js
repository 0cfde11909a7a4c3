#!/usr/bin/env node
// Converts the land outlines of a TopoJSON topology into COASTLINE.BIN: a sequence of
// segments, each a little-endian signed 16-bit point count followed by that many
// (longitude, latitude) pairs of little-endian 32-bit reals, in degrees.
//
// Every arc of the land object becomes one or more open polylines. Pieces that only close
// polygons along the date line or the south pole are not coastline and are left out.
//
// Usage: node tools/mkcoast/mkcoast.js land-50m.json COASTLINE.BIN
"use strict";

const fs = require("fs");

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error("usage: node mkcoast.js TOPOLOGY.json COASTLINE.BIN");
  process.exit(2);
}

const topology = JSON.parse(fs.readFileSync(input, "utf8"));
const land = topology.objects.land;
if (!land) {
  console.error(`${input}: no "land" object`);
  process.exit(1);
}

// Arc indices used by the land geometries (~i stands for arc i reversed).
const used = new Set();
function collect(geometry) {
  if (geometry.type === "GeometryCollection") geometry.geometries.forEach(collect);
  else if (geometry.type === "Polygon") geometry.arcs.flat().forEach((a) => used.add(a < 0 ? ~a : a));
  else if (geometry.type === "MultiPolygon") geometry.arcs.flat(2).forEach((a) => used.add(a < 0 ? ~a : a));
}
collect(land);

const transform = topology.transform;
function decode(arc) {
  if (!transform) return arc.map(([x, y]) => [x, y]);
  let x = 0, y = 0;
  return arc.map(([dx, dy]) => {
    x += dx;
    y += dy;
    return [x * transform.scale[0] + transform.translate[0], y * transform.scale[1] + transform.translate[1]];
  });
}

// An edge that runs along the date line or along the pole closes a polygon; it is no coast.
function artificial(a, b) {
  const onDateLine = (p) => Math.abs(p[0]) >= 179.999;
  const atPole = (p) => p[1] <= -89.99;
  return (onDateLine(a) && onDateLine(b)) || (atPole(a) && atPole(b));
}

const MAX_POINTS = 32767;
const segments = [];
function emit(points) {
  // Long pieces are split into segments that share their end points.
  for (let start = 0; start < points.length - 1; start += MAX_POINTS - 1) {
    segments.push(points.slice(start, start + MAX_POINTS));
  }
}

for (const index of [...used].sort((a, b) => a - b)) {
  const points = decode(topology.arcs[index]);
  let piece = [points[0]];
  for (let i = 1; i < points.length; i++) {
    if (artificial(points[i - 1], points[i])) {
      if (piece.length >= 2) emit(piece);
      piece = [points[i]];
    } else {
      piece.push(points[i]);
    }
  }
  if (piece.length >= 2) emit(piece);
}

const total = segments.reduce((n, s) => n + 2 + 8 * s.length, 0);
const buffer = Buffer.alloc(total);
let offset = 0;
for (const segment of segments) {
  offset = buffer.writeInt16LE(segment.length, offset);
  for (const [lon, lat] of segment) {
    offset = buffer.writeFloatLE(lon, offset);
    offset = buffer.writeFloatLE(lat, offset);
  }
}
fs.writeFileSync(output, buffer);
console.log(`${output}: ${segments.length} segments, ${segments.reduce((n, s) => n + s.length, 0)} points, ${total} bytes`);
