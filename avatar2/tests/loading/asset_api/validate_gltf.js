// node validate_gltf.js <gltf-validator folder> <model.glb>...
// Runs the Khronos glTF validator over each model; fails on any error it reports.
'use strict';
const fs = require('fs');
const path = require('path');

const validator = require(path.resolve(process.argv[2]));
const models = process.argv.slice(3);

async function validate(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 200,
    externalResourceFunction: () => Promise.reject(new Error('models carry every resource')),
  });
  const { numErrors, numWarnings } = report.issues;
  for (const message of report.issues.messages) {
    if (message.severity <= 1) console.log(`${file}: ${message.code} ${message.pointer || ''}: ${message.message}`);
  }
  console.log(`${file}: ${numErrors} errors, ${numWarnings} warnings`);
  return numErrors === 0;
}

(async () => {
  if (models.length === 0) {
    console.error('no models given');
    process.exit(2);
  }
  let passed = true;
  for (const file of models) passed = (await validate(file)) && passed;
  process.exit(passed ? 0 : 1);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
