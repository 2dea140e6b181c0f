// SPDX-License-Identifier: MIT
// The window's one event: a click on Calculate writes the ten texts. Nothing
// else is handled; Enter in a field does nothing, as no form surrounds them.
'use strict';

(() => {
  const field = (id) => document.getElementById(id);
  const notice = field('notice');

  // Writes an output text so that it reads from its first character, with the
  // whole text as its tooltip for one too wide for the field.
  function show(output, text) {
    output.value = text;
    if (text) output.title = text;
    else output.removeAttribute('title');
    output.setSelectionRange(0, 0);
    output.scrollLeft = 0;
  }

  function tell(message) {
    field('notice_message').textContent = message;
    if (!notice.open) notice.showModal();
  }

  function calculate(veltrane) {
    const texts = veltrane.calculate(field('freq_txt').value, field('Lp_txt').value,
                                     field('Cp_txt').value);
    veltrane.displayOrder().forEach((name, i) => {
      show(field(name), i < texts.produced ? texts[name] : '');
    });
    if (texts.failure !== 'none') tell(texts.message);
  }

  // A click before the module has loaded waits for it rather than being lost.
  const ready = createVeltrane().then((veltrane) => {
    performance.mark('veltrane-ready');
    document.documentElement.dataset.ready = 'true';
    return veltrane;
  });
  ready.catch(() => {
    document.documentElement.dataset.ready = 'failed';
  });
  field('calc').addEventListener('click', () => {
    ready.then(calculate, () => tell('The calculator could not be loaded. ' +
                                     'Open this page from a web server, not as a file.'));
  });
})();
