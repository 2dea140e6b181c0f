// SPDX-License-Identifier: MIT
// The window's one event: a click on Calculate writes the ten texts. Nothing
// else in the window is handled; Enter in a field does nothing, as no form
// surrounds them.
'use strict';

(() => {
  const field = (id) => document.getElementById(id);
  const kAnnounceDelayMs = 100;
  const notice = field('notice');

  // Writes an output text, with the whole text as its tooltip for one too
  // wide for the field.
  function show(output, text) {
    if (output.value !== text) output.value = text;
    if (!text) output.removeAttribute('title');
    else if (output.title !== text) output.title = text;
  }
  // A text written only where it changed: the same words again cost the
  // page nothing to lay out.
  function setText(element, text) {
    if (element.textContent !== text) element.textContent = text;
  }
  // Then each output reads from its first character. A written text keeps
  // the field's scroll position, which only the user moves (or the caret of
  // a field with the focus): a field scrolled since, and the focused one,
  // are scrolled back after all are written, so that the page is not laid
  // out for the others (a scroll position waits for the layout).
  const scrolled = new Set();
  function showFromStart(outputs) {
    for (const output of outputs) output.setSelectionRange(0, 0);
    if (outputs.includes(document.activeElement)) scrolled.add(document.activeElement);
    for (const output of scrolled) output.scrollLeft = 0;
    scrolled.clear();
  }

  function tell(message) {
    setText(field('notice_message'), message);
    if (!notice.open) notice.showModal();
  }

  // Below the window: the reactance chart of the last calculation, with the
  // tolerance of each part as the fields below the window give it.
  let last = null;       // what the last Calculate gave
  let lastTyped = null;  // the texts it was given, by field id
  const toleranceNote = field('tolerance_note').textContent;

  // The links below the window save the last calculation's files, made here
  // from the core's writers: nothing leaves the page. A file that cannot be
  // made leaves its link without a target, with the reason as its tooltip.
  const urls = new Map();
  function offer(id, file, type) {
    const link = field(id);
    if (urls.has(id)) URL.revokeObjectURL(urls.get(id));
    urls.delete(id);
    if (file.text) {
      const url = URL.createObjectURL(new Blob([file.text], { type }));
      urls.set(id, url);
      link.href = url;
      link.removeAttribute('title');
    } else {
      link.removeAttribute('href');
      if (file.error) link.title = file.error;
      else link.removeAttribute('title');
    }
  }

  // What waits for the paint is done after it, each in a task of its own,
  // in order: each link's file (the browser takes a while to make a blob's
  // address), then the page's own link, always last (the browser takes a
  // while to replace the address, and a file offered right after would wait
  // for it). Until its file is offered, and once withdrawn, a link has no
  // target.
  const kPageLink = '';  // the page's link among the ids of the links' files
  const afterPaintJobs = new Map();  // id -> the work, waiting
  function runNextJob() {
    if (!afterPaintJobs.size) return;
    const [id, job] = afterPaintJobs.entries().next().value;
    afterPaintJobs.delete(id);
    job();
    if (afterPaintJobs.size) setTimeout(runNextJob, 0);
  }
  function queueAfterPaint(id, job) {
    if (!afterPaintJobs.size) afterPaint(runNextJob);
    afterPaintJobs.delete(id);
    afterPaintJobs.set(id, job);
    const pageLink = afterPaintJobs.get(kPageLink);
    if (pageLink && id !== kPageLink) {
      afterPaintJobs.delete(kPageLink);
      afterPaintJobs.set(kPageLink, pageLink);
    }
  }
  function offerLater(id, file, type) {
    queueAfterPaint(id, () => offer(id, file, type));
  }
  function withdraw(id) {
    afterPaintJobs.delete(id);
    offeredFiles.delete(id);
    offer(id, {}, '');
  }
  // A file its link offers already, or is about to, is left as it is (the
  // Smith chart, as a tolerance is typed).
  const offeredFiles = new Map();  // id -> the { text, error } its link offers or waits for
  function offerChanged(id, file, type) {
    const offered = offeredFiles.get(id);
    if (offered && offered.text === file.text && offered.error === file.error) return;
    withdraw(id);
    offeredFiles.set(id, file);
    offerLater(id, file, type);
  }

  const kFiles = [['save_s1p', 's1p', 'application/octet-stream'], ['save_s2p', 's2p', 'application/octet-stream'],
                  ['save_spice', 'spice', 'application/octet-stream'], ['save_csv', 'csv', 'text/csv']];
  function offerExports() {
    for (const [id] of kFiles) withdraw(id);
    later('exports', last && last.real ? 'exportsReal' : 'exports', [last], (files) => {
      for (const [id, name, type] of kFiles) offerLater(id, files[name], type);
    });
  }

  // What takes longer than a frame (the files, the yield) is made by a
  // second instance of the module in a worker, after the results are
  // painted, and shown when it comes; an answer for a calculation or a
  // tolerance since changed is dropped. Without a worker the page makes it
  // itself, after the paint.
  let worker = null;
  const awaited = new Map();  // kind -> { id, request, done } of the latest request
  let requests = 0;
  function runHere(kind) {
    afterPaint(() => {
      const job = awaited.get(kind);
      if (!job || worker) return;
      awaited.delete(kind);
      job.done(loaded[job.request.name](...job.request.args));
    });
  }
  function withoutWorker() {
    worker = null;
    for (const kind of awaited.keys()) runHere(kind);
  }
  function later(kind, name, args, done) {
    const request = { id: ++requests, kind, name, args };
    awaited.set(kind, { id: request.id, request, done });
    if (worker) worker.postMessage(request);
    else runHere(kind);
  }
  function startWorker() {
    try {
      worker = new Worker('worker.js', { type: 'module' });
    } catch {
      return;
    }
    worker.addEventListener('error', withoutWorker);
    for (const { request } of awaited.values()) worker.postMessage(request);
    worker.addEventListener('message', ({ data }) => {
      if (data.failed) withoutWorker();
      const job = awaited.get(data.kind);
      if (!job || job.id !== data.id) return;
      awaited.delete(data.kind);
      job.done(data.result);
    });
  }

  // Beside the tolerance: each harmonic's verdict and the yield of the boards
  // within the tolerance, with the histogram of its effective value, as the
  // core words and draws them. The last yield stays, marked busy, until the
  // new one comes; only one that takes long enough to be seen is marked.
  const kBusyAfterMs = 150;
  const yieldBox = field('yield');
  let busy = 0;
  function showYield() {
    clearTimeout(busy);
    busy = setTimeout(() => yieldBox.setAttribute('aria-busy', 'true'), kBusyAfterMs);
    later('yield', 'yieldShown', [last, field('tol_lp').value, field('tol_cp').value], (shown) => {
      clearTimeout(busy);
      yieldBox.setAttribute('aria-busy', 'false');
      field('yield_heading').textContent = shown.heading;
      field('yield_legend').textContent = shown.legend;
      field('yield_harmonics').replaceChildren(...shown.harmonics.map((h) => {
        const figure = document.createElement('figure');
        const caption = document.createElement('figcaption');
        const words = [['caption', h.caption], ['verdict', h.verdict], ['text', h.text]];
        caption.append(...words.filter(([, text]) => text).map(([name, text]) => {
          const span = document.createElement('span');
          span.className = `yield_${name}`;
          span.textContent = text;
          return span;
        }));
        const picture = document.createElement('div');
        draw(picture, h.svg);
        figure.append(caption, picture);
        return figure;
      }));
    });
  }

  // Draws an SVG text of the core's into a figure, or empties it. Read by
  // the page's own parser, which takes half the time of an XML one. A figure
  // that shows the text already is left as it is (the Smith chart, as a
  // tolerance is typed).
  const drawnTexts = new WeakMap();  // figure -> the text it shows
  function draw(figure, text) {
    const wanted = text || '';
    if (drawnTexts.get(figure) === wanted) return;
    drawnTexts.set(figure, wanted);
    figure.innerHTML = wanted;
    const image = figure.querySelector('svg');
    if (image) {
      image.setAttribute('role', 'img');
      figure.replaceChildren(image);
    } else {
      figure.replaceChildren();
    }
  }

  // Runs `work` once the frame it would delay is painted.
  const afterPaint = (work) => requestAnimationFrame(() => setTimeout(work, 0));

  // The fields below the window (each part's tolerance, QL and QC) are read
  // with the window's texts at each Calculate; as they are typed, a text the
  // core does not take is marked, and said beside its group in the core's words.
  const qualityNote = field('quality_note').textContent;
  const extraTexts = (veltrane) => veltrane.extraNames().map((id) => field(id).value);
  function checkFields(veltrane) {
    const read = veltrane.readFields(...extraTexts(veltrane));
    for (const id of veltrane.extraNames()) {
      field(id).setAttribute('aria-invalid', String(read[id] === 'invalid'));
    }
    const toleranceRefused = read.tol_lp === 'invalid' || read.tol_cp === 'invalid';
    setText(field('tolerance_note'), toleranceRefused ? read.toleranceNote : toleranceNote);
    setText(field('quality_note'), read.qualityNote || qualityNote);
  }

  // The parts as they are: each part's parasitic fields, and a measured file
  // in place of its value, read here with FileReader and given to the core as
  // text (never uploaded). The core's line beside each part says what it is.
  const partsNote = field('parts_note').textContent;
  const partTexts = (veltrane) => veltrane.partNames().map((id) => field(id).value);
  let partFiles = [null, null];  // { name, text } of Lp's and Cp's file
  // `read` is readPartFields' answer, or a calculation's, which holds the same.
  function checkParts(veltrane, read = veltrane.readPartFields(partTexts(veltrane))) {
    for (const id of veltrane.partNames()) field(id).setAttribute('aria-invalid', String(read[id] === 'invalid'));
    setText(field('parts_note'), ('partsNote' in read ? read.partsNote : read.message) || partsNote);
  }
  function showParts(veltrane) {
    veltrane.measuredPartNames().forEach((names, i) => {
      setText(field(names.line), last ? last[names.line] : '');
      field(names.clear).disabled = !partFiles[i];
      // The window's field of a measured part is not read: it says so.
      const replaced = field(names.field);
      replaced.readOnly = Boolean(partFiles[i]);
      if (partFiles[i]) {
        replaced.title = last[names.line] || partFiles[i].name;
        replaced.setAttribute('aria-describedby', names.line);
      } else if (replaced.getAttribute('aria-describedby') === names.line) {
        replaced.removeAttribute('title');
        replaced.removeAttribute('aria-describedby');
      }
    });
    const lines = field('parts_lines');
    lines.replaceChildren(...(last ? last.notes : []).map((line) => {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    }));
  }
  function loadPart(veltrane, i, input) {
    const file = input.files && input.files[0];
    if (!file) return;
    const reader = new FileReader();
    reader.onload = () => {
      partFiles[i] = { name: file.name, text: String(reader.result) };
      calculate(veltrane);
    };
    reader.onerror = () => refuse(`${file.name} could not be read.`);
    reader.readAsText(file);
  }
  function clearPart(veltrane, i) {
    partFiles[i] = null;
    field(veltrane.measuredPartNames()[i].file).value = '';
    calculate(veltrane);
  }

  // Under the fields: the lossy network's own lines, as the core words them.
  function showLossyLines(lines) {
    field('lossy_lines').replaceChildren(...lines.map(([caption, value]) => {
      const line = document.createElement('div');
      const term = document.createElement('dt');
      const text = document.createElement('dd');
      term.textContent = caption;
      text.textContent = value;
      line.append(term, text);
      return line;
    }));
  }

  function chart(veltrane) {
    const drawn = last && last.real ? veltrane.chartReal(last)
      : veltrane.chart(last, field('tol_lp').value, field('tol_cp').value);
    checkFields(veltrane);
    showLossyLines(drawn.lossyLines || []);
    offerChanged('save_svg', { text: drawn.svg, error: drawn.error }, 'image/svg+xml');
    offerChanged('save_smith', { text: drawn.smith, error: drawn.error }, 'image/svg+xml');
    draw(field('chart'), drawn.svg);
    draw(field('smith'), drawn.smith);
    showYield();
  }

  // Tells a screen reader what a click gave: each output's name and text, or
  // the message. Emptied first, so that the same words twice are read twice.
  let announcing = 0;
  function announce(words) {
    const region = field('announcement');
    region.textContent = '';
    clearTimeout(announcing);
    announcing = setTimeout(() => { region.textContent = words; }, kAnnounceDelayMs);
  }

  function announcement(veltrane, texts) {
    if (texts.failure !== 'none') return texts.message;
    return veltrane.displayOrder()
      .map((name) => `${field(name).getAttribute('aria-label')}: ${texts[name].trim()}`)
      .join('; ');
  }

  // The link to what the page shows: the texts of the last calculation and
  // the tolerance fields, in the address's fragment
  // (#freq=…&Lp=…&Cp=…&tol_lp=…&tol_cp=…), and QL and QC when they were given
  // (&ql=…&qc=…). The keys are the module's.
  // The parasitic fields too when given (&esl=…); a measured file never.
  const kLinkWhenGiven = new Set(['ql', 'qc']);

  function writeLink(veltrane) {
    if (!lastTyped) return;
    const whenGiven = new Set([...kLinkWhenGiven, ...veltrane.partNames()]);
    const fragment = veltrane.linkKeys()
      .filter(([, id]) => !whenGiven.has(id) || lastTyped.get(id))
      .map(([key, id]) => `${key}=${encodeURIComponent(lastTyped.get(id) ?? field(id).value)}`);
    history.replaceState(history.state, '', `#${fragment.join('&')}`);
  }
  // Replaced after the paint, once for what was changed before it. An
  // address given in the meantime (a link opened) is not replaced: its own
  // calculation writes the link.
  let linkReplaces = null;  // the address the waiting link replaces
  function writeLinkLater(veltrane) {
    linkReplaces = location.href;
    queueAfterPaint(kPageLink, () => {
      if (location.href === linkReplaces) writeLink(veltrane);
      linkReplaces = null;
    });
  }

  // A link fills the fields it gives and calculates, as a click would; what
  // it holds that the module does not understand is said with the result.
  function openLink(veltrane) {
    if (!location.hash) return;
    const link = veltrane.readLink(location.hash);
    for (const [id, text] of link.texts) field(id).value = text;
    if (link.texts.length) calculate(veltrane, link.message);
    else if (link.message) refuse(link.message);
  }

  function refuse(message) {
    announce(message);
    tell(message);
  }

  // `said` comes before the calculation's own message: what a link did not hold.
  function calculate(veltrane, said = '') {
    const names = veltrane.inputNames();
    const typed = names.map((name) => field(name).value).concat(extraTexts(veltrane));
    const parts = partTexts(veltrane);
    // The tolerances go into the link as they stand; the other texts as calculated.
    lastTyped = new Map(names.concat(veltrane.extraNames(), veltrane.partNames())
      .map((id, i) => [id, typed.concat(parts)[i]])
      .filter(([id]) => !id.startsWith('tol_')));
    last = veltrane.calculateReal(typed, parts, partFiles);
    const outputs = veltrane.displayOrder().map((name, i) => {
      show(field(name), i < last.produced ? last[name] : '');
      return field(name);
    });
    showParts(veltrane);
    checkParts(veltrane, last);
    chart(veltrane);
    offerExports();
    // Last of the changes: a field scrolled back lays the page out once.
    showFromStart(outputs);
    writeLinkLater(veltrane);
    const failed = last.failure !== 'none';
    const message = [said, failed ? last.message : ''].filter(Boolean).join(' ');
    announce([said, announcement(veltrane, last)].filter(Boolean).join(' '));
    if (message) tell(message);
  }

  // Below the chart: the parts for a behaviour. The window's fields give the
  // frequency and the part not to find; choosing a candidate puts its parts
  // into the window's fields and calculates.
  const designStatus = field('design_status');
  const candidates = field('design_candidates');

  function fillSeries(veltrane) {
    const series = field('design_series');
    if (series.options.length) return;
    for (const name of veltrane.seriesNames()) series.add(new Option(name, name, false, name === 'E24'));
  }

  function choose(veltrane, candidate, button) {
    for (const [id, text] of candidate.fields) field(id).value = text;
    for (const other of candidates.querySelectorAll('button')) other.setAttribute('aria-pressed', 'false');
    button.setAttribute('aria-pressed', 'true');
    calculate(veltrane);
  }

  function design(veltrane) {
    fillSeries(veltrane);
    const texts = veltrane.inputNames().map((name) => field(name).value);
    const found = veltrane.design(field('design_target').value, texts,
                                  field('design_series').value, field('design_find').value);
    field('design_target').setAttribute('aria-invalid', String(found.failure === 'bad_target'));
    const exact = found.exact ? `Exact: ${found.exact}.` : '';
    designStatus.textContent = found.failure !== 'none'
      ? [exact, found.message].filter(Boolean).join(' ')
      : [exact || 'Lp and Cp are not unique.',
         `${found.candidates.length} ${field('design_series').value} candidates, best first; ` +
         'choose one to calculate with it.'].join(' ');
    candidates.replaceChildren(...found.candidates.map((candidate) => {
      const item = document.createElement('li');
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = candidate.text;
      button.setAttribute('aria-pressed', 'false');
      button.addEventListener('click', () => choose(veltrane, candidate, button));
      item.append(button);
      return item;
    }));
  }

  // Once the module is there a click calculates at once; a click before
  // waits for it rather than being lost.
  let loaded = null;
  // The module's lists of names never change: each is asked for once.
  const kLists = ['inputNames', 'extraNames', 'partNames', 'measuredPartNames', 'displayOrder',
                  'linkKeys', 'seriesNames'];
  function withListsKept(binding) {
    const kept = Object.create(binding);
    for (const name of kLists) {
      const list = binding[name]();
      kept[name] = () => list;
    }
    return kept;
  }
  // The npm package's module, whose binding the page calls.
  const ready = import('./index.js').then(({ binding }) => {
    const veltrane = withListsKept(binding);
    loaded = veltrane;
    performance.mark('veltrane-ready');
    document.documentElement.dataset.ready = 'true';
    return veltrane;
  });
  ready.catch(() => {
    document.documentElement.dataset.ready = 'failed';
  });
  const notLoaded = () => tell('The calculator could not be loaded. Open this page from a ' +
                               'web server (http://, not a file) in a current browser.');
  const whenLoaded = (run, otherwise) => (loaded ? run(loaded) : ready.then(run, otherwise));
  for (const id of ['tol_lp', 'tol_cp']) {
    field(id).addEventListener('input', () => whenLoaded((veltrane) => {
      chart(veltrane);
      checkParts(veltrane);
      writeLinkLater(veltrane);
    }, () => {}));
  }
  for (const id of ['ql', 'qc']) field(id).addEventListener('input', () => whenLoaded(checkFields, () => {}));
  ready.then(startWorker, () => {});
  ready.then((veltrane) => {
    // Scrolled by the user before this, as far as the page knows.
    for (const name of veltrane.displayOrder()) {
      scrolled.add(field(name));
      field(name).addEventListener('scroll', (event) => scrolled.add(event.target), { passive: true });
    }
    for (const id of veltrane.partNames()) field(id).addEventListener('input', () => checkParts(veltrane));
    veltrane.measuredPartNames().forEach((names, i) => {
      field(names.file).addEventListener('change', (event) => loadPart(veltrane, i, event.target));
      field(names.clear).addEventListener('click', () => clearPart(veltrane, i));
    });
  }, () => {});
  field('calc').addEventListener('click', () => whenLoaded(calculate, notLoaded));
  ready.then(fillSeries, () => {});
  field('design_run').addEventListener('click', () => whenLoaded(design, notLoaded));
  field('design_target').addEventListener('keydown', (event) => {
    if (event.key === 'Enter') whenLoaded(design, notLoaded);
  });
  const openLinkWhenLoaded = () => {
    if (location.hash) whenLoaded(openLink, notLoaded);
  };
  window.addEventListener('hashchange', openLinkWhenLoaded);
  openLinkWhenLoaded();

  // Once the calculator is ready, the service worker keeps the page for
  // offline use (where the browser has one: not for a page from a file).
  ready.then(() => {
    if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
  }, () => {});
})();
