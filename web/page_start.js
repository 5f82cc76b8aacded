// Runs before the game starts: the address's query becomes the game's command line, and the data
// folder (the saved progress) is mounted on the browser's persistent storage and read back first.
(function () {
  // Options that take no value; every other name takes the one after '='.
  var flags = { autoplay: true, headless: true };
  var args = [];
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  query.forEach(function (value, name) {
    if (flags[name]) {
      if (value !== '0' && value !== 'false') args.push('--' + name);
    } else {
      args.push('--' + name, value);
    }
  });
  Module.arguments = (Module.arguments || []).concat(args);

  var dataFolder = '/home/web_user/.local/share/pellomar';
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdirTree(dataFolder);
    FS.mount(IDBFS, {}, dataFolder);
    addRunDependency('saved-progress');
    FS.syncfs(true, function (error) {
      if (error) console.error('save: the saved progress could not be read from the browser: ' + error);
      Module.savedProgressLoaded = true;
      removeRunDependency('saved-progress');
    });
  });
})();
