// The exports that the engines load: the command line of each beside the frames it turns, and
// whether it writes a sheet. The reference of a case is an export of its frames alone, turned the
// same way, which the engines' pictures of the frames are compared with.
const firstAngle = ['--first', '10'];

export const exportCases = [
  { name: 'frames-and-sheet', frames: 16, sheet: true, options: ['--frames'] },
  { name: 'odd-frame-count', frames: 7, sheet: true, options: ['--frames'] },
];

export function exportOptions(exportCase) {
  return [...firstAngle, ...exportCase.options];
}

export function referenceOptions() {
  return [...firstAngle, '--frames'];
}
